// A delay line for signals that arrive in blocks of TQS_BLOCK_LENGTH floats. See forms.h for the
// conventions. Set it up once, then for each block write it and read as often as needed.
#pragma once

#include "zepdec/dsp/forms.h"

typedef struct tqs_blk_delay_ctx tqs_blk_delay_ctx;
struct tqs_blk_delay_ctx {
    uint32_t position;  // of the newest block in the ring
    uint32_t length;    // of the ring: the longest delay rounded up to whole blocks, and one more
    float* storage;     // the ring, then a copy of its first block, so that no read has to wrap
};

// `storage` is the caller's: the longest delay rounded up to whole blocks, and two more. It is not
// cleared.
TQS_DECLARE_FORMS(void, blk_delay_setup, tqs_blk_delay_ctx* line, float* storage,
                  uint32_t longest_delay);

// Zeroes the n samples before `end`, which is null for the end of the storage, and returns the
// first of them. If the storage starts later than that, zeroes what there is and returns null.
TQS_DECLARE_FORMS(float*, blk_delay_clear, const tqs_blk_delay_ctx* line, float* end, uint32_t n);

// Appends a block.
TQS_DECLARE_FORMS(void, blk_delayL, tqs_blk_delay_ctx* line, const float* in);

// The newest block, delayed by at most length - TQS_BLOCK_LENGTH samples: as a copy, or as a
// pointer that holds until the next write.
TQS_DECLARE_FORMS(void, blk_LdelayU, const tqs_blk_delay_ctx* line, float* out, uint32_t delay);
ZEP_API const float* TQS_blk_refLdelayU(const tqs_blk_delay_ctx* line, uint32_t delay);
