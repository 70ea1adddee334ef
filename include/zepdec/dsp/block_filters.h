// FIR and IIR filters on blocks of TQS_BLOCK_LENGTH floats. See forms.h for the conventions.
//
// The caller fills the coefficient record, may change it between calls and may share it between
// signals. Each signal has a state record of its own, which _setup clears. The _set_coef functions
// do nothing. Feedback coefficients are added, so they are the negated terms of the denominator. A
// NaN stays in the state of a recursive filter until the next _setup.
#pragma once

#include "zepdec/dsp/forms.h"

// ---- FIR: y[n] = sum of taps[k] * x[n - k] ----

// The history is x[n-1].
ZEP_API void TQS_blk_Lfir2L_setup(float* history);
ZEP_API void TQS_blk_Lfir2L_set_coef(void);
TQS_DECLARE_FORMS(void, blk_Lfir2L, float* out, const float* in, const float* taps, float* history);

// The history is x[n-1], x[n-2]: newest first.
ZEP_API void TQS_blk_Lfir3L_setup(float* history);
ZEP_API void TQS_blk_Lfir3L_set_coef(void);
TQS_DECLARE_FORMS(void, blk_Lfir3L, float* out, const float* in, const float* taps, float* history);

// At least one tap. The history is tap_count - 1 samples, oldest first.
ZEP_API void TQS_blk_LfirUL_setup(float* history, uint32_t tap_count);
ZEP_API void TQS_blk_LfirUL_set_coef(void);
TQS_DECLARE_FORMS(void, blk_LfirUL, float* out, const float* in, uint32_t tap_count,
                  const float* taps, float* history);

// ---- First order: y[n] = b0 x[n] + b1 x[n-1] + a1 y[n-1] ----

typedef struct tqs_iir1_coef tqs_iir1_coef;
struct tqs_iir1_coef {
    float b0, b1, a1;
};

typedef struct tqs_iir1_state tqs_iir1_state;
struct tqs_iir1_state {
    float x1, y1;
};

ZEP_API void TQS_blk_Liir1L_setup(tqs_iir1_state* state);
ZEP_API void TQS_blk_Liir1L_set_coef(void);
// out = y
TQS_DECLARE_FORMS(void, blk_Liir1L, float* out, const float* in, const tqs_iir1_coef* coef,
                  tqs_iir1_state* state);
// out = y * 2^shift
TQS_DECLARE_FORMS(void, blk_Liir1_shlLU, float* out, const float* in, const tqs_iir1_coef* coef,
                  tqs_iir1_state* state, uint32_t shift);
// out = 2y + add. The two forms round differently.
TQS_DECLARE_FORMS(void, blk_Liir1_shl_addLL, float* out, const float* in, const float* add,
                  const tqs_iir1_coef* coef, tqs_iir1_state* state);

// With the recursion in double.
typedef struct tqs_iir1x_state tqs_iir1x_state;
struct tqs_iir1x_state {
    float x1;
    double y1;
};

ZEP_API void TQS_blk_Liir1xL_setup(tqs_iir1x_state* state);
ZEP_API void TQS_blk_Liir1xL_set_coef(void);
TQS_DECLARE_FORMS(void, blk_Liir1xL, float* out, const float* in, const tqs_iir1_coef* coef,
                  tqs_iir1x_state* state);

// ---- Direct form I: y[n] = b0 x[n] + b1 x[n-1] + b2 x[n-2] + 2 half_a1 y[n-1] + a2 y[n-2] ----

typedef struct tqs_biquad_coef tqs_biquad_coef;
struct tqs_biquad_coef {
    float b0, b1, b2, half_a1, a2;
};

typedef struct tqs_biquad_state tqs_biquad_state;
struct tqs_biquad_state {
    float x1, x2, y1, y2;
};

ZEP_API void TQS_blk_Liir2df1L_setup(tqs_biquad_state* state);
ZEP_API void TQS_blk_Liir2df1L_set_coef(void);
// The two forms round differently.
TQS_DECLARE_FORMS(void, blk_Liir2df1L, float* out, const float* in, const tqs_biquad_coef* coef,
                  tqs_biquad_state* state);

// ---- State-space biquads ----
//
//             output                     next s0                        next s1
//     ssv1    2 (s0 + s1 - direct x)     decay s0 - cross s1 + in0 x    cross s0 + decay s1 + in1 x
//     ssv2    2 (s0 - direct x)          decay s0 + s1 + in0 x          the same
//     ssv3    2 (s0 - direct x)          decay s0 + s1 / 16 + in0 x     the same
//
// A state record must stay with one structure. The two forms round differently, except those of
// the shifted ssv2.

typedef struct tqs_state_space_coef tqs_state_space_coef;
struct tqs_state_space_coef {
    float direct, in0, in1, decay, cross;
};

typedef struct tqs_state_space_state tqs_state_space_state;
struct tqs_state_space_state {
    float s0, s1;
};

ZEP_API void TQS_blk_Liir2ssL_setup(tqs_state_space_state* state);
ZEP_API void TQS_blk_Liir2ssL_set_coef(void);

TQS_DECLARE_FORMS(void, blk_Liir2ssv1L, float* out, const float* in,
                  const tqs_state_space_coef* coef, tqs_state_space_state* state);
// Filters two blocks and keeps the even outputs.
TQS_DECLARE_FORMS(void, blk_Liir2ssv1_dsmpL, float* out, const float* in,
                  const tqs_state_space_coef* coef, tqs_state_space_state* state);
// Inserts a zero after every sample and writes two blocks, which must not overlap `in`.
TQS_DECLARE_FORMS(void, blk_Liir2ssv1_usmpL, float* out, const float* in,
                  const tqs_state_space_coef* coef, tqs_state_space_state* state);

// ssv1 with the roundings of its two forms exchanged.
ZEP_API void TQS_blk_Liir2ssefL_setup(tqs_state_space_state* state);
ZEP_API void TQS_blk_Liir2ssefL_set_coef(void);
TQS_DECLARE_FORMS(void, blk_Liir2ssv1efL, float* out, const float* in,
                  const tqs_state_space_coef* coef, tqs_state_space_state* state);

TQS_DECLARE_FORMS(void, blk_Liir2ssv2L, float* out, const float* in,
                  const tqs_state_space_coef* coef, tqs_state_space_state* state);
TQS_DECLARE_FORMS(void, blk_Liir2ssv2L_inplace, float* block, const tqs_state_space_coef* coef,
                  tqs_state_space_state* state);
// The output times 2^shift; the shift is at most 126.
TQS_DECLARE_FORMS(void, blk_Liir2ssv2_shlLU, float* out, const float* in,
                  const tqs_state_space_coef* coef, tqs_state_space_state* state, uint32_t shift);

TQS_DECLARE_FORMS(void, blk_Liir2ssv3L_inplace, float* block, const tqs_state_space_coef* coef,
                  tqs_state_space_state* state);
// Filters blocks[k] with states[k]. The first picks the form by each block's alignment.
ZEP_API void TQS_blk_Liir2ssv3aLU_inplace(float* const* blocks, const tqs_state_space_coef* coef,
                                          tqs_state_space_state* const* states, uint32_t count);
ZEP_API void TQS_blk_Liir2ssv3aLU_inplace_strict(float* const* blocks,
                                                 const tqs_state_space_coef* coef,
                                                 tqs_state_space_state* const* states,
                                                 uint32_t count);
