/*
 * Filters one block of TQS_BLOCK_LENGTH samples with a finite impulse response, keeping past
 * inputs in a history that the caller holds between calls. The general filter works tap by tap:
 * each pass reads its delayed samples from the history, then from the block, and updates a local
 * block of sums. The history is advanced and the sums are copied out only after the last pass, so
 * `out` may be `in` itself. The two- and three-tap filters run through the general one.
 */
#include <algorithm>
#include <array>
#include <cmath>

#include "dsp/primitives/forms.h"
#include "zepdec/dsp/block_filters.h"

namespace {

using Block = std::array<float, TQS_BLOCK_LENGTH>;

// Replaces every sums[n] by combine(x[n - delay], sums[n]). The `length` samples of the history
// precede the block.
template <class Combine>
void apply_tap(Block& sums, const float* in, const float* history, size_t length, size_t delay,
               Combine combine)
{
    // With length 3 and delay 2, samples 0 and 1 read history[1] and history[2], and sample 2
    // reads in[0]. A delay longer than the block reads the history alone.
    const size_t from_history = std::min(delay, sums.size());
    for (size_t n = 0; n < from_history; ++n)
        sums[n] = combine(history[length - delay + n], sums[n]);
    for (size_t n = from_history; n < sums.size(); ++n) sums[n] = combine(in[n - delay], sums[n]);
}

void push_block(float* history, size_t length, const float* in)
{
    // A history longer than the block keeps its newest samples, moved to the front; a shorter one
    // is replaced whole by the end of the block.
    const size_t fresh = std::min<size_t>(length, TQS_BLOCK_LENGTH);
    float* kept_end = std::copy(history + fresh, history + length, history);
    std::copy_n(in + TQS_BLOCK_LENGTH - fresh, fresh, kept_end);
}

}  // namespace

void TQS_blk_LfirUL_setup(float* history, uint32_t tap_count)
{
    if (tap_count > 1) std::fill_n(history, tap_count - 1, 0.0f);
}

void TQS_blk_LfirUL_set_coef() {}

// Each sum runs from the oldest tap to the newest.
TQS_DEFINE_FORMS(void, blk_LfirUL, float* out, const float* in, uint32_t tap_count,
                 const float* taps, float* history)
{
    // Needs tap_count >= 1, as the subtraction is unsigned. One tap means an empty history and a
    // plain gain.
    const size_t length = tap_count - 1;
    Block sums{};
    apply_tap(sums, in, history, length, length,
              [tap = taps[length]](float x, float) { return tap * x; });
    for (size_t delay = length; delay-- > 0;) {
        apply_tap(sums, in, history, length, delay,
                  [tap = taps[delay]](float x, float sum) { return std::fma(tap, x, sum); });
    }
    // Must precede the copy to `out`, which may overwrite `in`.
    push_block(history, length, in);
    std::copy(sums.begin(), sums.end(), out);
}

void TQS_blk_Lfir2L_setup(float* history)
{
    TQS_blk_LfirUL_setup(history, 2);
}

void TQS_blk_Lfir2L_set_coef() {}

TQS_DEFINE_FORMS(void, blk_Lfir2L, float* out, const float* in, const float* taps, float* history)
{
    tqs_blk_LfirUL_flex(out, in, 2, taps, history);
}

void TQS_blk_Lfir3L_setup(float* history)
{
    TQS_blk_LfirUL_setup(history, 3);
}

void TQS_blk_Lfir3L_set_coef() {}

TQS_DEFINE_FORMS(void, blk_Lfir3L, float* out, const float* in, const float* taps, float* history)
{
    // This history is stored newest first, the reverse of what the general filter expects, so it
    // is turned around on the way in and again on the way out.
    std::array oldest_first{history[1], history[0]};
    tqs_blk_LfirUL_flex(out, in, 3, taps, oldest_first.data());
    std::reverse_copy(oldest_first.begin(), oldest_first.end(), history);
}
