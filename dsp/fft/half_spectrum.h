// Between the FFT of 2n real samples read as n complex values, and their packed half spectrum.
#pragma once

#include <cstddef>

#include "zepdec/dsp/types.h"

namespace tqs {

// Where a table keeps the sine and cosine of pi k / n, for k = 1 .. n/2 - 1.
struct SplitAngles {
    const float* table;
    ptrdiff_t sine_origin;  // the sine is table[sine_origin + k * sine_step]
    ptrdiff_t sine_step;
    ptrdiff_t cosine_origin;  // and the cosine likewise
    ptrdiff_t cosine_step;
};

// In place, from the forward FFT to the packed half spectrum times `gain`. n is even.
void split_spectrum(tqs_cplx* spectrum, size_t n, const SplitAngles& angles, float gain);

// In place, from the packed half spectrum to the values whose unscaled inverse FFT is the signal
// times 2n * gain.
void merge_spectrum(tqs_cplx* spectrum, size_t n, const SplitAngles& angles, float gain);

}  // namespace tqs
