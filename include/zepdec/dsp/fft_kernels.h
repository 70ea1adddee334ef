// Every FFT kernel under its own name, for callers that know their length at compile time.
//
//                  forward             inverse
//     unscaled     TQS_r4_fft_<N>      TQS_r4_inv_fft_<N>
//     times 1/N    TQS_r4_fft_<N>_s    TQS_r4_inv_fft_<N>_s
//
// and the same with r8. All are tqs_fft_kernel functions. `in` is left unchanged by the radix-4
// kernels of 2, 4, 6, 8, 12, 15, 16, 20, 24, 30 and 40 points and by the radix-8 kernels of 64.
#pragma once

#include "zepdec/dsp/fft.h"

#define TQS_DECLARE_KERNELS(family, N)                                           \
    ZEP_API void TQS_##family##_fft_##N(tqs_cplx* out, tqs_cplx* in, int n);     \
    ZEP_API void TQS_##family##_fft_##N##_s(tqs_cplx* out, tqs_cplx* in, int n); \
    ZEP_API void TQS_##family##_inv_fft_##N(tqs_cplx* out, tqs_cplx* in, int n); \
    ZEP_API void TQS_##family##_inv_fft_##N##_s(tqs_cplx* out, tqs_cplx* in, int n);
#define TQS_DECLARE_RADIX4_KERNELS(N) TQS_DECLARE_KERNELS(r4, N)
#define TQS_DECLARE_RADIX8_KERNELS(N) TQS_DECLARE_KERNELS(r8, N)

TQS_FFT_RADIX4_LENGTHS(TQS_DECLARE_RADIX4_KERNELS)
TQS_FFT_RADIX8_LENGTHS(TQS_DECLARE_RADIX8_KERNELS)

#undef TQS_DECLARE_RADIX8_KERNELS
#undef TQS_DECLARE_RADIX4_KERNELS
#undef TQS_DECLARE_KERNELS
