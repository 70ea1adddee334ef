// Weighted sums of several inputs. See forms.h for the conventions.
//
// A sum starts with the rounded product gains[0] * in0, and each further input is added by an fma,
// in order. A gain of 0 does not skip its input.
#pragma once

#include "zepdec/dsp/forms.h"
#include "zepdec/dsp/types.h"

// ---- Blocks of TQS_BLOCK_LENGTH floats; `out` may be any of the inputs ----

TQS_DECLARE_FORMS(void, blk_LmixL, float* out, const float* gains, const float* in0);
TQS_DECLARE_FORMS(void, blk_LmixLL, float* out, const float* gains, const float* in0,
                  const float* in1);
TQS_DECLARE_FORMS(void, blk_LmixLLL, float* out, const float* gains, const float* in0,
                  const float* in1, const float* in2);
TQS_DECLARE_FORMS(void, blk_LmixLLLL, float* out, const float* gains, const float* in0,
                  const float* in1, const float* in2, const float* in3);

// The same times 2^shift.
TQS_DECLARE_FORMS(void, blk_Lmix_shlUL, float* out, const float* gains, uint32_t shift,
                  const float* in0);
TQS_DECLARE_FORMS(void, blk_Lmix_shlULL, float* out, const float* gains, uint32_t shift,
                  const float* in0, const float* in1);
TQS_DECLARE_FORMS(void, blk_Lmix_shlULLL, float* out, const float* gains, uint32_t shift,
                  const float* in0, const float* in1, const float* in2);
TQS_DECLARE_FORMS(void, blk_Lmix_shlULLLL, float* out, const float* gains, uint32_t shift,
                  const float* in0, const float* in1, const float* in2, const float* in3);

// Any number of inputs; their general forms have no suffix. With n = 0 they do nothing.

// n block pointers follow n.
ZEP_API void TQS_blk_LmixnL(float* out, const float* gains, uint32_t n, ...);
ZEP_API void TQS_blk_LmixnL_strict(float* out, const float* gains, uint32_t n, ...);
ZEP_API void TQS_blk_Lmix_shlUnL(float* out, const float* gains, uint32_t shift, uint32_t n, ...);
ZEP_API void TQS_blk_Lmix_shlUnL_strict(float* out, const float* gains, uint32_t shift, uint32_t n,
                                        ...);

// `in` is n blocks in a row. They are summed in groups of four, the first group taking the rest.
ZEP_API void TQS_blk_Lmix_shlaL(float* out, const float* gains, uint32_t n, const float* in,
                                uint32_t shift);
ZEP_API void TQS_blk_Lmix_shlaL_strict(float* out, const float* gains, uint32_t n, const float* in,
                                       uint32_t shift);

// ---- Four, six or seven channels of n complex values, with real gains ----
//
// `in` holds the channels in a row, each padded to a multiple of four values. With two outputs,
// `gains` is one row for each. The outputs must not overlap `in` or each other.

TQS_DECLARE_FORMS(void, CLmix4CL4SU, tqs_cplx* out, const tqs_cplx* in, const float* gains,
                  uint32_t n);
TQS_DECLARE_FORMS(void, CLCLmix4CL8SU, tqs_cplx* out0, tqs_cplx* out1, const tqs_cplx* in,
                  const float* gains, uint32_t n);
TQS_DECLARE_FORMS(void, CLCLmix6CL12SU, tqs_cplx* out0, tqs_cplx* out1, const tqs_cplx* in,
                  const float* gains, uint32_t n);
TQS_DECLARE_FORMS(void, CLCLmix7CL14SU, tqs_cplx* out0, tqs_cplx* out1, const tqs_cplx* in,
                  const float* gains, uint32_t n);
