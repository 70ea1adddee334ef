// Primitives on vectors of n floats. See forms.h for the conventions.
#pragma once

#include "zepdec/dsp/forms.h"

// x[i] = value
TQS_DECLARE_FORMS(void, vec_LsetLU, float* x, float value, uint32_t n);

// out[i] = in[i] * gain
TQS_DECLARE_FORMS(void, vec_LmpyLSU, float* out, const float* in, float gain, uint32_t n);
TQS_DECLARE_FORMS(void, vec_LmpyLSU_inplace, float* x, float gain, uint32_t n);

// out[i] = in[i] * mask[i], and out[i] = in[i] * mask[n - 1 - i]. `out` must not be `mask`.
TQS_DECLARE_FORMS(void, vec_LmaskLSU, float* out, const float* in, const float* mask, uint32_t n);
TQS_DECLARE_FORMS(void, vec_Lmask_rev_coefLSU, float* out, const float* in, const float* mask,
                  uint32_t n);

// out[i] = in[i] * 2^shift, the shift being limited to -60..60 first.
TQS_DECLARE_FORMS(void, vec_LshlLIU, float* out, const float* in, int32_t shift, uint32_t n);
TQS_DECLARE_FORMS(void, vec_LshlLIU_inplace, float* x, int32_t shift, uint32_t n);
TQS_DECLARE_FORMS(void, vec_SshlSIU_inplace, float* x, int32_t shift, uint32_t n);

// The largest magnitude; 0 for n = 0. TQS_vec_Labs_maxLU_strict returns NaN when any element is
// NaN, the other three only when all are.
TQS_DECLARE_FORMS(float, vec_Labs_maxLU, const float* x, uint32_t n);
TQS_DECLARE_FORMS(float, vec_Sabs_maxSU, const float* x, uint32_t n);

// The headroom, 0..60: how often the largest magnitude can be doubled and stay below 1. It is 60
// for silence and 0 when that magnitude is infinite or NaN. Both forms of the first one use the
// strict maximum whenever the alignment and the length allow it.
TQS_DECLARE_FORMS(uint32_t, vec_UnormLU, const float* x, uint32_t n);
TQS_DECLARE_FORMS(uint32_t, vec_UnormSU, const float* x, uint32_t n);

// The sum of a[i] * b[i]. In float the two forms add in different orders.
TQS_DECLARE_FORMS(float, vec_LdotLLU, const float* a, const float* b, uint32_t n);
TQS_DECLARE_FORMS(double, vec_NdotLLU, const float* a, const float* b, uint32_t n);

// The sum of the squares times 2^-shift, and their mean (NaN for n = 0). The two forms add in
// different orders.
TQS_DECLARE_FORMS(float, vec_Lsum_sqrLUU, const float* x, uint32_t shift, uint32_t n);
TQS_DECLARE_FORMS(float, vec_Lmean_sqrLU, const float* x, uint32_t n);

// 0 when some a[i] and b[i] differ by more than the tolerance, else 1. A NaN difference passes.
TQS_DECLARE_FORMS(int32_t, vec_IeqLLU, const float* a, const float* b, uint32_t n, float tolerance);
