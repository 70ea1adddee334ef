// Discrete cosine transforms, each built around a complex FFT of half its length.
//
// No function checks its arguments, allocates or keeps state, so any thread may call them on
// buffers of its own. Buffers need only the alignment of a float. Unless a function says otherwise,
// they must not overlap. The tables are in dct_tables.h.
#pragma once

#include <stdint.h>

#include "zepdec/dsp/fft.h"

// A DCT-IV of 2n real values x takes three calls:
//
//   - the pre-modulation, with the tables tqs_dct_twiddle_table16_L<n>_1 and _L<n>_2,
//   - the forward unscaled FFT of n points,
//   - a post-modulation, with the tables tqs_dct_twiddle_table16_L<n> and _L<n>_cos.
//
// With a post-modulation gain of g, the result is
//
//     y[k] = g / 2 * sum over m of x[m] * cos(pi (m + 1/2) (k + 1/2) / 2n).

// Folds 2n reals into n complex values:
//
//     out[k] = (in[2k] + j in[2n-1-2k]) * (cosines[k] - j sines[k])
ZEP_API void tqs_dct4_premodulation(tqs_cplx* out, const float* in, const float* sines,
                                    const float* cosines, uint32_t n);

// Unfolds n complex values into 2n reals:
//
//     out[2k] - j out[2n-1-2k] = g * in[k] * (cosines[k] - j sines[k])
//
// with g = 1, 2, 4, or 2 to the power `shl` (0 .. 127). Unless n is a multiple of 4, the first sine
// and cosine are taken to be 0 and 1.
ZEP_API void tqs_dct4_postmodulation_shl0(float* out, const tqs_cplx* in, const float* sines,
                                          const float* cosines, uint32_t n);
ZEP_API void tqs_dct4_postmodulation_shl1(float* out, const tqs_cplx* in, const float* sines,
                                          const float* cosines, uint32_t n);
ZEP_API void tqs_dct4_postmodulation_shl2(float* out, const tqs_cplx* in, const float* sines,
                                          const float* cosines, uint32_t n);
ZEP_API void tqs_dct4_postmodulation_shl(float* out, const tqs_cplx* in, const float* sines,
                                         const float* cosines, int shl, uint32_t n);

// DCT-II and DCT-III of n reals, n a multiple of 4. `pair` is a forward FFT pair of length n / 2,
// or null to use the radix-4 kernel of that length, and `table` is tqs_dct_twiddle_table16_L<n>.
// `in` is undefined afterwards.

// out[k] = sum over m of in[m] * cos(pi (2m + 1) k / 2n), and the same times 1 / n.
ZEP_API void tqs_dctII_unscaled(const tqs_fft_pair* pair, const float* table, float* out, float* in,
                                uint32_t n);
ZEP_API void tqs_dctII_scaled(const tqs_fft_pair* pair, const float* table, float* out, float* in,
                              uint32_t n);
// out[m] = 1 / n * sum over k of in[k] * cos(pi (2m + 1) k / 2n). in[0] has full weight.
ZEP_API void tqs_dctIII_scaled(const tqs_fft_pair* pair, const float* table, float* out, float* in,
                               uint32_t n);

// The same three in place, through a copy on the stack; n is at most 2064.
ZEP_API void _tqs_ldct2_unscaled_iplu(const tqs_fft_pair* pair, const float* table, float* data,
                                      uint32_t n);
ZEP_API void _tqs_ldct2_scaled_iplu(const tqs_fft_pair* pair, const float* table, float* data,
                                    uint32_t n);
ZEP_API void _tqs_ldct3_scaled_iplu(const tqs_fft_pair* pair, const float* table, float* data,
                                    uint32_t n);

// The modulations of a real QMF bank of M = `bands` bands; `pair` and `table` are those of a DCT of
// M values.

// out[k] = 1 / 2M * sum over p < 2M of in[p] * cos(pi (k + 1/2) (p - 3M/2) / M), for k < M.
// `work` is M floats and may be `out`.
ZEP_API void tqs_forwardModulationReal(const float* in, float* out, uint32_t bands,
                                       const tqs_fft_pair* pair, const float* table, float* work);

// r[p] = 2 * sum over k < M of in[k] * cos(pi (k + 1/2) (p - M/2) / M), for p < 2M. The first M
// values of r replace `in` and the others go to `out`, so with out = in + M they are contiguous.
ZEP_API void tqs_inverseModulationReal(float* in, float* out, uint32_t bands,
                                       const tqs_fft_pair* pair, const float* table);
