// Finds a DCT twiddle table for a length that is known only at run time.
#pragma once

#include <cstdint>

namespace tqs {

// tqs_dct_twiddle_table16_L<n>, or null if there is none.
const float* dct_sine_table(uint32_t n);

}  // namespace tqs
