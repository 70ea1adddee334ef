// Primitives that follow or shape the level of blocks of TQS_BLOCK_LENGTH floats. See forms.h for
// the conventions.
//
// Each signal has a state of its own, which _setup initialises. Everything else is read at every
// call and may change between calls. The _set_coef functions do nothing.
#pragma once

#include "zepdec/dsp/forms.h"

// ---- Envelope followers; they do not rectify their input ----

// Two smoothing coefficients in 0..1, in either order: the envelope moves towards the input by the
// larger one when it rises and by the smaller one when it falls.
typedef struct tqs_follower_coef tqs_follower_coef;
struct tqs_follower_coef {
    float attack, decay;
};

// The envelope also never lies below peak_gain times the input.
typedef struct tqs_peak_follower_coef tqs_peak_follower_coef;
struct tqs_peak_follower_coef {
    float attack, decay, peak_gain;
};

ZEP_API void TQS_blk_Lattack_decay_iir1L_setup(double* envelope);
ZEP_API void TQS_blk_Lattack_decay_iir1L_set_coef(void);
TQS_DECLARE_FORMS(void, blk_Lattack_decay_iir1L, float* out, const float* in,
                  const tqs_follower_coef* coef, double* envelope);

ZEP_API void TQS_blk_Lattack_decay_peak_iir1L_setup(double* envelope);
ZEP_API void TQS_blk_Lattack_decay_peak_iir1L_set_coef(void);
TQS_DECLARE_FORMS(void, blk_Lattack_decay_peak_iir1L, float* out, const float* in,
                  const tqs_peak_follower_coef* coef, double* envelope);

// ---- A running sum, limited after every sample; a NaN sets it to the lower limit ----

// In the opposite order to tqs_clip_limits.
typedef struct tqs_integrator_limits tqs_integrator_limits;
struct tqs_integrator_limits {
    float upper, lower;
};

ZEP_API void TQS_blk_LintegrateL_setup(float* sum);
TQS_DECLARE_FORMS(void, blk_LintegrateL, float* out, const float* in,
                  const tqs_integrator_limits* limits, float* sum);

// ---- A gain that fades along a rising window, and then starts again ----

typedef struct tqs_crossfade_state tqs_crossfade_state;
struct tqs_crossfade_state {
    uint32_t position;
    uint32_t length;
};

// `length` is that of the window, a positive multiple of the block length.
ZEP_API void TQS_blk_Lcrossfade_gainLS_setup(tqs_crossfade_state* state, const void* unused,
                                             uint32_t length);
// At position p the gain is window[p] * to_gain + window[length - 1 - p] * from_gain.
TQS_DECLARE_FORMS(void, blk_Lcrossfade_gainLS, float* out, tqs_crossfade_state* state,
                  const float* in, const float* window, float from_gain, float to_gain);

// ---- 2^-shift / in for a slowly changing, positive input, by one Newton step per sample ----

// Starts from the estimate for an input of 1. All calls on an estimate use the same shift.
ZEP_API void TQS_blk_LnrrecipLU_setup(float* estimate, uint32_t shift);
// An estimate that is far off is halved or nearly doubled with every sample.
TQS_DECLARE_FORMS(void, blk_LnrrecipLU, float* out, const float* in, uint32_t shift,
                  float* estimate);
