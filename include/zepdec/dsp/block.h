// Sample-by-sample primitives on blocks of TQS_BLOCK_LENGTH floats. See forms.h for the
// conventions.
#pragma once

#include "zepdec/dsp/forms.h"

typedef struct tqs_clip_limits tqs_clip_limits;
struct tqs_clip_limits {
    float lower;
    float upper;
};

typedef struct tqs_compare_values tqs_compare_values;
struct tqs_compare_values {
    float value_gt;
    float value_le;
};

// ---- One block and a scalar ----

TQS_DECLARE_FORMS(void, blk_Lconst, float* out, float value);

// out[i] = max(in[i], floor). The flexible forms use maxNum; the strict ones pass a NaN on.
TQS_DECLARE_FORMS(void, BLmaxBLL, float* out, const float* in, float floor);
TQS_DECLARE_FORMS(void, BLmaxBLL_inplace, float* block, float floor);

// block[i] *= gain
TQS_DECLARE_FORMS(void, BLmpyBLS_inplace, float* block, float gain);

// out[i] = in[i] * (gain * 2^shift), in all three.
TQS_DECLARE_FORMS(void, BLmpy_scaleBLSU, float* out, const float* in, float gain, uint32_t shift);
TQS_DECLARE_FORMS(void, BLmpy_scale_xBLSU, float* out, const float* in, float gain, uint32_t shift);
TQS_DECLARE_FORMS(void, BLmpy_scaleBLSU_inplace, float* block, float gain, uint32_t shift);

// out[i] = in[i] + offset
TQS_DECLARE_FORMS(void, BLsaddBLL, float* out, const float* in, float offset);

TQS_DECLARE_FORMS(void, blk_LabsL, float* out, const float* in);

// out[i] = minNum(maxNum(in[i], lower), upper)
TQS_DECLARE_FORMS(void, blk_LclipL, float* out, const tqs_clip_limits* limits, const float* in);

// ---- Several blocks ----

// out[i] = a[i] + b[i], and out[i] = a[i] - b[i]
TQS_DECLARE_FORMS(void, blk_LsaddLL, float* out, const float* a, const float* b);
TQS_DECLARE_FORMS(void, blk_LsubLL, float* out, const float* a, const float* b);

// maxNum and minNum, in both forms.
TQS_DECLARE_FORMS(void, blk_LmaxLL, float* out, const float* a, const float* b);
TQS_DECLARE_FORMS(void, blk_LminLL, float* out, const float* a, const float* b);
TQS_DECLARE_FORMS(void, blk_LmaxLLL, float* out, const float* a, const float* b, const float* c);
TQS_DECLARE_FORMS(void, blk_LminLLL, float* out, const float* a, const float* b, const float* c);

// out[i] = a[i] * b[i] * 2^shift, formed in double and rounded once.
TQS_DECLARE_FORMS(void, blk_Lmpy_shlLLU, float* out, const float* a, const float* b,
                  uint32_t shift);
// out[i] = (in[i] * 2^shift) * gains[i], in float.
TQS_DECLARE_FORMS(void, blk_Lmpy_shlLSU, float* out, const float* in, const float* gains,
                  uint32_t shift);

// out[i] = value_le where a[i] <= b[i], else value_gt.
TQS_DECLARE_FORMS(void, blk_LcmpLL, float* out, const tqs_compare_values* values, const float* a,
                  const float* b);

// Left and right to half their sum and half their difference, and back. Two distinct blocks.
TQS_DECLARE_FORMS(void, blk_LLshuffleLL_inplace, float* a, float* b);
TQS_DECLARE_FORMS(void, blk_LLdeshuffleLL_inplace, float* a, float* b);
