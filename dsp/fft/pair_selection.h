// How every transform user picks its FFT kernels at set-up, and how it calls them.
#pragma once

#include "zepdec/dsp/fft.h"

namespace tqs {

// The radix-8 pair of length `n`, or else the radix-4 pair; null if neither family has the length.
const tqs_fft_pair* select_forward_pair(int n);
const tqs_fft_pair* select_inverse_pair(int n);

// Each runs a kernel of `pair`, which is of its direction, or the radix-4 kernel of length `n` if
// `pair` is null. Without either it leaves `out` as it is. `in` is undefined afterwards.
void forward_fft(const tqs_fft_pair* pair, tqs_cplx* out, tqs_cplx* in, int n);
void forward_fft_scaled(const tqs_fft_pair* pair, tqs_cplx* out, tqs_cplx* in, int n);
void inverse_fft(const tqs_fft_pair* pair, tqs_cplx* out, tqs_cplx* in, int n);
void inverse_fft_scaled(const tqs_fft_pair* pair, tqs_cplx* out, tqs_cplx* in, int n);

}  // namespace tqs
