/*
 * Keeps past blocks in a ring in the caller's storage, with a copy of the ring's first block after
 * its end so that a delayed block can be read in one piece. After setup, each write advances the
 * position to the newest block, and reads count back from there.
 */
#include "zepdec/dsp/block_delay.h"

#include <algorithm>
#include <cstddef>

#include "common/ring_position.h"
#include "dsp/primitives/forms.h"

TQS_DEFINE_FORMS(void, blk_delay_setup, tqs_blk_delay_ctx* line, float* storage,
                 uint32_t longest_delay)
{
    // The storage must hold one block more than this length, for that copy.
    const size_t length = zep::round_up(longest_delay, TQS_BLOCK_LENGTH) + TQS_BLOCK_LENGTH;
    *line = {.position = 0, .length = static_cast<uint32_t>(length), .storage = storage};
}

TQS_DEFINE_FORMS(float*, blk_delay_clear, const tqs_blk_delay_ctx* line, float* end, uint32_t n)
{
    if (end == nullptr) end = line->storage + line->length + TQS_BLOCK_LENGTH;
    const ptrdiff_t available = end - line->storage;
    if (available < n) {
        // Fewer than n floats are left: this clears them and returns null to end the piecewise
        // clearing. Otherwise the result is the `end` for the next call.
        std::fill_n(line->storage, available, 0.0f);
        return nullptr;
    }
    std::fill_n(end - n, n, 0.0f);
    return end - n;
}

TQS_DEFINE_FORMS(void, blk_delayL, tqs_blk_delay_ctx* line, const float* in)
{
    line->position = zep::ring_next(line->position, line->length, TQS_BLOCK_LENGTH);
    float* block = line->storage + line->position;
    std::copy_n(in, TQS_BLOCK_LENGTH, block);
    if (line->position == 0) std::copy_n(block, TQS_BLOCK_LENGTH, line->storage + line->length);
}

TQS_DEFINE_FORMS(void, blk_LdelayU, const tqs_blk_delay_ctx* line, float* out, uint32_t delay)
{
    std::copy_n(TQS_blk_refLdelayU(line, delay), TQS_BLOCK_LENGTH, out);
}

const float* TQS_blk_refLdelayU(const tqs_blk_delay_ctx* line, uint32_t delay)
{
    // With length 768, position 256 and delay 300, the read starts at 724 and runs on into the
    // copy.
    const uint32_t wrap = line->position < delay ? line->length : 0;
    return line->storage + (line->position + wrap - delay);
}
