/*
 * Turns the float block in jocd_state::pcm_output into the finished frame, working in place
 * throughout. The block already holds decoded objects when the transition is `objects`; otherwise
 * the delayed bed or silence overwrites it. The block gains follow, and the conversion to the
 * caller's data type has to come last, because it replaces the floats.
 */
#include "decoder/objects/pcm_output.h"

#include <algorithm>
#include <utility>

#include "decoder/core/pcm/crossfade.h"
#include "decoder/core/pcm/sample_conversion.h"
#include "decoder/objects/joc/pcm_channel.h"
#include "decoder/objects/joc/render_link.h"
#include "dsp/clip.h"
#include "dsp/simd.h"

namespace omc {
namespace {

// Where in a block one gain fades into the next.
constexpr size_t kFadeStart = 176;
// This must stay within the 256 samples of a block, or the fade would reach into samples that the
// next block scales again.
constexpr size_t kFadeEnd = kFadeStart + kCrossfadeLength;

void silence_from(const tqs_buffer& pcm, uint32_t first_channel, size_t length)
{
    for (uint32_t channel = first_channel; channel < pcm.channel_count; ++channel) {
        PcmChannel(pcm, channel).silence(length);
    }
}

// The JOC decoder has left it in channel 0.
void place_lfe(const tqs_buffer& pcm, const jocd_render& render)
{
    if (render.lfe_position == kLfeAbsent) PcmChannel(pcm, 0).silence(kJocFrameSamples);
    // Swapping neighbours carries the LFE upwards while the channels it passes move down by one.
    // With the LFE at channel 3, the order LFE, a, b, c, d becomes a, b, c, LFE, d.
    for (uint32_t channel = 0; channel < render.lfe_channel(); ++channel) {
        const PcmChannel next(pcm, channel + 1);
        PcmChannel(pcm, channel).for_each(0, kJocFrameSamples, [&](float& sample, size_t i) {
            std::swap(sample, next[i]);
        });
    }
}

// The bed, as late as objects would be. A short frame also joins the history, which the caller
// renews only after whole frames.
void pass_bed(jocd_ctx& ctx, const FramePlan& plan, const tqs_buffer& bed, size_t length)
{
    // The output starts with the end of the history and goes on with the bed from its first
    // sample. A frame shorter than the delay is taken from the history alone.
    const size_t from_history = std::min<size_t>(length, kObjectPathDelay);
    // In a stream that starts without objects, silence fills the delay.
    const bool has_history = plan.transition != Transition::first_bed;
    for (uint32_t channel = 0; channel < bed.channel_count; ++channel) {
        float* history = ctx.bed_history + channel * kJocFrameSamples;
        const float* delayed = history + kJocFrameSamples - kObjectPathDelay;
        const PcmChannel in(bed, channel);
        const PcmChannel out(ctx.state->pcm_output, channel);
        out.for_each(0, from_history,
                     [&](float& sample, size_t i) { sample = has_history ? delayed[i] : 0; });
        out.for_each(from_history, length,
                     [&](float& sample, size_t i) { sample = in[i - kObjectPathDelay]; });
        // This has to follow the output loops, which read the old history. For one block of 256
        // samples the history moves left by 256, and the bed fills indices 1280 to 1535, so the
        // next frame finds its delayed samples in the usual place.
        if (plan.transition == Transition::short_frame) {
            float* tail = std::shift_left(history, history + kJocFrameSamples,
                                          static_cast<ptrdiff_t>(length));
            in.for_each(0, length, [&](float sample, size_t i) { tail[i] = sample; });
        }
    }
}

void scale(const PcmChannel& samples, size_t begin, size_t end, float gain, bool clips)
{
    samples.for_each(begin, end, [=](float& sample, size_t) {
        sample = clips ? tqs::clip_to_full_scale(sample * gain) : sample * gain;
    });
}

void apply_block_gain(const tqs_buffer& pcm, uint32_t channel_count, uint32_t block,
                      const jocd_block_gain& first, const jocd_block_gain& second)
{
    const float from = first.value();
    const float to = second.value();
    // Exponent and factor are compared, not the products, so 0.5 * 2^1 and 1 * 2^0 count as a
    // change although both are 1.
    const bool is_steady = first.exponent == second.exponent && first.factor == second.factor;
    // A negative exponent is taken as attenuation, and the steady part at the first gain is then
    // not clipped.
    const bool may_amplify = first.exponent >= 0;
    if (is_steady && may_amplify && from == 1) return;

    for (uint32_t channel = 0; channel < channel_count; ++channel) {
        const PcmChannel samples(pcm, channel, block * kObjectBlockSamples);
        // A steady gain covers the whole block. A changing one holds `from` up to sample 175,
        // fades from 176, and applies `to` to whatever follows the fade.
        scale(samples, 0, is_steady ? kObjectBlockSamples : kFadeStart, from, may_amplify);
        if (is_steady) continue;
        samples.for_each(kFadeStart, kFadeEnd, [=](float& sample, size_t i) {
            // Both versions are clipped before they are mixed, so the fade blends the same limited
            // values that lie on either side of it.
            sample =
                crossfade(static_cast<int>(i - kFadeStart), tqs::clip_to_full_scale(sample * from),
                          tqs::clip_to_full_scale(sample * to));
        });
        scale(samples, kFadeEnd, kObjectBlockSamples, to, true);
    }
}

void convert_output(const tqs_buffer& pcm, size_t length, tqs_buffer& out)
{
    out.channel_count = pcm.channel_count;
    out.stride = pcm.stride;
    // 64-bit words would not fit in the floats' place.
    if (!is_sample_type(out.data_type) || out.data_type == TQS_DATA_INT64) return;
    // One run over channels times length serves planar and interleaved samples alike, since the
    // channels lie without gaps.
    convert_samples(static_cast<const float*>(pcm.data[0]), pcm.data[0], pcm.channel_count * length,
                    out.data_type, Rounding::nearest);
    point_channels(out, pcm.data[0], length);
}

}  // namespace

void finish_pcm_output(jocd_ctx& ctx, const FramePlan& plan, const tqs_buffer& bed, tqs_buffer& out)
{
    jocd_state& state = *ctx.state;
    tqs_buffer& pcm = state.pcm_output;
    const size_t length = plan.block_count * kObjectBlockSamples;
    // Planar channels lie `length` apart, so the pointers are set again for every frame. In a
    // short frame the channels move closer together.
    point_channels(pcm, pcm.data[0], length);

    // Objects that the last frame still had ring out in this one.
    const uint32_t audible =
        std::min(std::max(state.previous_channel_count, plan.channel_count), pcm.channel_count);
    // Stays zero for an undecodable frame, which silences every channel and leaves the gains
    // nothing to do.
    uint32_t filled = 0;
    if (plan.transition == Transition::objects) {
        place_lfe(pcm, *ctx.render);
        filled = audible;
    } else if (plan.transition != Transition::undecodable) {
        pass_bed(ctx, plan, bed, length);
        filled = bed.channel_count;
    }
    silence_from(pcm, filled, length);

    // Six blocks use gains 0 to 6. Each block ends on the gain with which the next one starts, so
    // there is no step between them.
    for (uint32_t block = 0; block < plan.block_count; ++block) {
        apply_block_gain(pcm, filled, block, state.pcm_gains[block], state.pcm_gains[block + 1]);
    }
    convert_output(pcm, length, out);
}

}  // namespace omc
