// Between the FFT of 2n real samples read as n complex values, and their packed half spectrum.
#pragma once

#include <cstddef>

#include "zepdec/dsp/types.h"

namespace tqs {

// Entry k is table[origin + k * step].
struct TableView {
    const float* table;
    ptrdiff_t origin;
    ptrdiff_t step;

    float operator[](size_t k) const { return table[origin + static_cast<ptrdiff_t>(k) * step]; }
};

// Of the angles pi k / n, for k = 1 .. n/2 - 1.
struct SplitAngles {
    TableView sines;
    TableView cosines;
};

// In place, from the forward FFT to the packed half spectrum times `gain`. n is even.
void split_spectrum(tqs_cplx* spectrum, size_t n, const SplitAngles& angles, float gain);

// In place, from the packed half spectrum to the values whose unscaled inverse FFT is the signal
// times 2n * gain.
void merge_spectrum(tqs_cplx* spectrum, size_t n, const SplitAngles& angles, float gain);

}  // namespace tqs
