// Complex FFTs of fixed lengths, chosen by length at run time.
//
// Nothing here needs setting up, allocates or keeps state: any function may be called from any
// thread, and the pointers that the selectors return stay valid for ever.
#pragma once

#include <stdint.h>

#include "zepdec/dsp/types.h"
#include "zepdec/export.h"

// A transform of one length N, direction and scaling:
//
//     out[k] = s * sum over m of in[m] * exp(-+ j 2 pi m k / N),   k = 0 .. N - 1
//
// with the minus sign forward and the plus sign inverse, and s = 1 unscaled or 1 / N scaled.
// `out` and `in` hold N values each, must not overlap and need only the alignment of a float.
// Most kernels use `in` as work space, so treat it as undefined afterwards. `n` is ignored.
typedef void (*tqs_fft_kernel)(tqs_cplx* out, tqs_cplx* in, int n);

// The two kernels of one length and direction.
typedef struct tqs_fft_pair tqs_fft_pair;
struct tqs_fft_pair {
    tqs_fft_kernel unscaled;
    tqs_fft_kernel scaled;
};

// The lengths, as lists that apply a macro to each. Their order is that of the tables' rows.
// clang-format off
#define TQS_FFT_POWERS_OF_TWO_TO_2048(X) \
    X(2) X(4) X(8) X(16) X(32) X(64) X(128) X(256) X(512) X(1024) X(2048)

#define TQS_FFT_NON_POWERS_OF_TWO(X) \
    X(6) X(12) X(15) X(20) X(24) X(30) X(36) X(40) X(45) X(48) X(60) X(72) X(80) X(90) X(96) \
    X(120) X(144) X(160) X(180) X(192) X(240) X(288) X(320) X(360) X(384) X(480) X(576) X(640) \
    X(720) X(768) X(960)

#define TQS_FFT_RADIX4_LENGTHS(X) \
    TQS_FFT_POWERS_OF_TWO_TO_2048(X) X(4096) TQS_FFT_NON_POWERS_OF_TWO(X)

#define TQS_FFT_RADIX8_LENGTHS(X) \
    X(64) X(128) X(256) X(512) X(1024) X(2048) X(4096) \
    X(144) X(192) X(240) X(320) X(384) X(576) X(720) X(768) X(960)
// clang-format on

// TQS_FFT_NON_POWERS_OF_TWO as data, ascending, and its count.
ZEP_API const uint32_t tqs_non_power_two_lengths[31];
ZEP_API const uint32_t tqs_num_of_non_power_two_lengths;

ZEP_API const tqs_fft_pair tqs_r4_cplx_fwd_pair_table[43];
ZEP_API const tqs_fft_pair tqs_r4_cplx_inv_pair_table[43];
ZEP_API const tqs_fft_pair tqs_r8_cplx_fwd_pair_table[16];
ZEP_API const tqs_fft_pair tqs_r8_cplx_inv_pair_table[16];

// The table row of exactly length `n`, or null if the family has none. The radix-8 family has
// fewer lengths but is faster: ask it first, and the radix-4 family when it returns null.
ZEP_API const tqs_fft_pair* TQS_r4_cplx_fwd_pair(int n);
ZEP_API const tqs_fft_pair* TQS_r4_cplx_inv_pair(int n);
ZEP_API const tqs_fft_pair* TQS_r8_cplx_fwd_pair(int n);
ZEP_API const tqs_fft_pair* TQS_r8_cplx_inv_pair(int n);

// 1 if a selector found a row, 0 for null.
ZEP_API int tqs_valid_pair_ptr(const tqs_fft_pair* pair);

// One radix-4 kernel of exactly length `n`, or null.
ZEP_API tqs_fft_kernel TQS_r4_cplx_fwd_unscaled(int n);
ZEP_API tqs_fft_kernel TQS_r4_cplx_inv_unscaled(int n);
ZEP_API tqs_fft_kernel TQS_r4_cplx_fwd_scaled(int n);
ZEP_API tqs_fft_kernel TQS_r4_cplx_inv_scaled(int n);
