// Element-wise primitives on vectors of n complex values. See forms.h for the conventions.
#pragma once

#include "zepdec/dsp/forms.h"
#include "zepdec/dsp/types.h"

TQS_DECLARE_FORMS(void, CLzeroCLU, tqs_cplx* out, uint32_t n);
// The two buffers must not overlap.
TQS_DECLARE_FORMS(void, CLcopyCLU, tqs_cplx* out, const tqs_cplx* in, uint32_t n);

// out = a + b, and out = a - b
TQS_DECLARE_FORMS(void, CLaddCLCLU, tqs_cplx* out, const tqs_cplx* a, const tqs_cplx* b,
                  uint32_t n);
TQS_DECLARE_FORMS(void, CLsubCLCLU, tqs_cplx* out, const tqs_cplx* a, const tqs_cplx* b,
                  uint32_t n);

// out = in * gain, with one real gain, a real gain per element or a complex gain per element.
TQS_DECLARE_FORMS(void, CLmpyCLSU, tqs_cplx* out, const tqs_cplx* in, float gain, uint32_t n);
TQS_DECLARE_FORMS(void, CLmpyCLVSU, tqs_cplx* out, const tqs_cplx* in, const float* gains,
                  uint32_t n);
TQS_DECLARE_FORMS(void, CLmpyCLCSU, tqs_cplx* out, const tqs_cplx* in, const tqs_cplx* gains,
                  uint32_t n);

// out = in * (gain * 2^shift)
TQS_DECLARE_FORMS(void, CLmpy_shlCLSIU, tqs_cplx* out, const tqs_cplx* in, float gain,
                  int32_t shift, uint32_t n);
TQS_DECLARE_FORMS(void, CLmpy_shlCLSIU_inplace, tqs_cplx* x, float gain, int32_t shift, uint32_t n);

// out = in * 2^shift, and out = in * 2^-shift. A shift of 0 in place writes nothing.
TQS_DECLARE_FORMS(void, CLshlCLUU, tqs_cplx* out, const tqs_cplx* in, uint32_t shift, uint32_t n);
TQS_DECLARE_FORMS(void, CLshrCLUU, tqs_cplx* out, const tqs_cplx* in, uint32_t shift, uint32_t n);

// sum += a * b
TQS_DECLARE_FORMS(void, CLmacCLCLU, tqs_cplx* sum, const tqs_cplx* a, const tqs_cplx* b,
                  uint32_t n);
// sum = fma(in, gain, sum)
TQS_DECLARE_FORMS(void, CLmacCLLU, tqs_cplx* sum, const tqs_cplx* in, float gain, uint32_t n);
// out = fma(b, gain_b, a * gain_a)
TQS_DECLARE_FORMS(void, CLmixCLCLSSU, tqs_cplx* out, const tqs_cplx* a, const tqs_cplx* b,
                  float gain_a, float gain_b, uint32_t n);

// out = a / b, out = 2^-shift / in, and out = gain * 2^shift / in. They divide by the squared
// magnitude as a float, so the divisor's magnitude must lie in 2^-63..2^64; 0 gives NaN.
TQS_DECLARE_FORMS(void, CLdivCLCLU, tqs_cplx* out, const tqs_cplx* a, const tqs_cplx* b,
                  uint32_t n);
TQS_DECLARE_FORMS(void, CLrecipCLUU, tqs_cplx* out, const tqs_cplx* in, uint32_t shift, uint32_t n);
TQS_DECLARE_FORMS(void, CLmpy_recipCLLIU, tqs_cplx* out, const tqs_cplx* in, float gain,
                  int32_t shift, uint32_t n);

// out = |in * 2^shift|^2. The two buffers must not overlap.
TQS_DECLARE_FORMS(void, VLsquaredmagCLIU, float* out, const tqs_cplx* in, int32_t shift,
                  uint32_t n);
// out = (a * 2^shift) * conj(b * 2^shift)
TQS_DECLARE_FORMS(void, cvec_Lmpy_conjLLIU, tqs_cplx* out, const tqs_cplx* a, const tqs_cplx* b,
                  int32_t shift, uint32_t n);
