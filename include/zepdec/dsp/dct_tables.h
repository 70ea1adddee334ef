// The twiddle tables of the cosine transforms. Each has N entries, k = 0 .. N - 1:
//
//     tqs_dct_twiddle_table16_L<N>         sin(pi k / 2N)                 not for N = 640
//     tqs_dct_twiddle_table16_L<N>_cos     cos(pi k / 2N)                 not for N = 2
//     tqs_dct_twiddle_table16_L<N>_1       sin(pi (4k + 1) / 8N) / 2      not for N = 640
//     tqs_dct_twiddle_table16_L<N>_2       cos(pi (4k + 1) / 8N) / 2      not for N = 640
//     tqs_dct_twiddle_table16_rev_L<N>     cos(pi k / 2N)
//     tqs_dct_twiddle_table16_1_L<N>       sin(pi (k + 1) / 2N)
//     tqs_dct_twiddle_table16_rev_1_L<N>   cos(pi (k + 1) / 2N)
//
// The values at 0 and pi / 2 are exact.
#pragma once

#include "zepdec/language.h"

// The lengths, as lists that apply a macro to each.
// clang-format off
#define TQS_DCT_COMMON_LENGTHS(X) \
    X(4) X(8) X(12) X(15) X(16) X(24) X(30) X(32) X(36) X(45) X(48) X(60) X(64) X(72) X(90) X(96) \
    X(120) X(128) X(144) X(180) X(192) X(240) X(256) X(288) X(320) X(360) X(384) X(480) X(512) \
    X(576) X(720) X(768) X(960) X(1024)
#define TQS_DCT_SINE_LENGTHS(X) X(2) TQS_DCT_COMMON_LENGTHS(X)
#define TQS_DCT_COSINE_LENGTHS(X) TQS_DCT_COMMON_LENGTHS(X) X(640)
#define TQS_DCT_ALL_LENGTHS(X) TQS_DCT_SINE_LENGTHS(X) X(640)
// clang-format on

#define TQS_DECLARE_SINE_TABLES(N)                         \
    ZEP_TABLE(float, N, tqs_dct_twiddle_table16_L##N);     \
    ZEP_TABLE(float, N, tqs_dct_twiddle_table16_L##N##_1); \
    ZEP_TABLE(float, N, tqs_dct_twiddle_table16_L##N##_2);
#define TQS_DECLARE_COSINE_TABLE(N) ZEP_TABLE(float, N, tqs_dct_twiddle_table16_L##N##_cos);
#define TQS_DECLARE_OTHER_TABLES(N)                        \
    ZEP_TABLE(float, N, tqs_dct_twiddle_table16_rev_L##N); \
    ZEP_TABLE(float, N, tqs_dct_twiddle_table16_1_L##N);   \
    ZEP_TABLE(float, N, tqs_dct_twiddle_table16_rev_1_L##N);

TQS_DCT_SINE_LENGTHS(TQS_DECLARE_SINE_TABLES)
TQS_DCT_COSINE_LENGTHS(TQS_DECLARE_COSINE_TABLE)
TQS_DCT_ALL_LENGTHS(TQS_DECLARE_OTHER_TABLES)

#undef TQS_DECLARE_OTHER_TABLES
#undef TQS_DECLARE_COSINE_TABLE
#undef TQS_DECLARE_SINE_TABLES
