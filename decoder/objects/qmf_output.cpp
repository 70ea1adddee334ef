/*
 * Finishes what the JOC decoder or the renderer left in jocd_state::qmf_output. A bed is put there
 * first if the plan asks for one, then gains and clipping are applied, and unused channels are
 * silenced. The analysis filters carry state from call to call, so beds must pass through them in
 * stream order and once only.
 */
#include "decoder/objects/qmf_output.h"

#include "decoder/core/pcm/sample_conversion.h"
#include "decoder/objects/joc/qmf_channel.h"
#include "decoder/objects/joc/render_link.h"
#include "decoder/objects/joc_control.h"
#include "dsp/clip.h"
#include "dsp/simd.h"

namespace omc {
namespace {

// Runs the previous frame's bed through the filters, so that they hold it at the bed's own gain and
// phase and not as the objects needed it, or not at all.
void refill_filters(jocd_ctx& ctx, const tqs_buffer& bed)
{
    // The descriptor borrows this local array, so it must not outlive the call. The slots written
    // here are overwritten when put_bed converts the current bed, which is why the refill comes
    // first.
    std::array<void*, kMaxBedChannels> channels{};
    tqs_buffer history{bed.channel_count, 1, bed.data_type, channels.data()};
    point_channels(history, ctx.bed_history, kJocFrameSamples);
    convert_bed(*ctx.state, history, kObjectFrameBlocks);
}

void put_bed(jocd_ctx& ctx, const FramePlan& plan, const tqs_buffer& bed)
{
    jocd_state& state = *ctx.state;
    // Here the decoder has converted the bed already while decoding, so its result is fetched and
    // not analysed a second time.
    if (plan.decoding == Decoding::decoded && !ctx.render->enabled) {
        zep_omc_int_jocdec_fetch_converted_input(
            *state.joc, bed.channel_count, static_cast<int32_t>(plan.block_count * kSlotsPerBlock),
            state.qmf_output, kBedLfeChannel);
        return;
    }
    // A primed bed is already in the output; converting it again would push the same samples
    // through the filters twice.
    if (!plan.primed) {
        if (plan.leaves_objects && ctx.render->enabled) refill_filters(ctx, bed);
        convert_bed(state, bed, plan.block_count);
    }
    set_joc_param(*state.joc, kJocParamNoData, false);
}

void scale_and_clip(tqs_cplx* slot, float gain)
{
    // A complex value takes two lanes, so a vector holds half as many bands as lanes. Real and
    // imaginary parts are clipped separately.
    for (uint32_t band = 0; band < kQmfBands; band += simd::kLanes / 2) {
        simd::store(slot + band, tqs::clip_to_full_scale(simd::load(slot + band) * gain));
    }
}

// The gain changes in the middle of each block.
void apply_gains(const jocd_state& state, uint32_t slot_count)
{
    std::array<float, kObjectFrameBlocks + 1> gains;
    for (size_t i = 0; i < gains.size(); ++i) gains[i] = state.qmf_gains[i].value();
    for (uint32_t channel = 0; channel < state.channel_count; ++channel) {
        for (uint32_t slot = 0; slot < slot_count; ++slot) {
            scale_and_clip(state.qmf_output[channel][slot],
                           gains[(slot + kSlotsPerBlock / 2) / kSlotsPerBlock]);
        }
    }
}

}  // namespace

void convert_bed(jocd_state& state, const tqs_buffer& bed, uint32_t block_count)
{
    zep_omc_int_jocdec_prepare_pcm2qmf_input(*state.joc);
    for (uint32_t block = 0; block < block_count; ++block) {
        const QmfChannels out =
            from_slot(state.qmf_output, kMaxBedChannels, block * kSlotsPerBlock);
        // A refused block ends the conversion, and the slots from there on keep what they held.
        if (zep_omc_int_jocdec_pcm2qmf_input(*state.joc, bed, out.data()) != kJocOk) return;
    }
}

void finish_qmf_output(jocd_ctx& ctx, const FramePlan& plan, const tqs_buffer& bed)
{
    jocd_state& state = *ctx.state;
    const bool is_bed = plan.out_kind == ObjectOutput::channel_bed;
    const bool undecodable = plan.transition == Transition::undecodable;
    // An undecodable frame is analysed too, to keep the filters in step with the stream.
    if (is_bed || undecodable) put_bed(ctx, plan, bed);

    // A bed is never muted here, whatever state the JOC sequence is in.
    const bool silent =
        !is_bed && (undecodable || sequence_state(*state.joc) == SequenceState::muted);
    if (!silent) apply_gains(state, plan.block_count * kSlotsPerBlock);
    const uint32_t capacity = ctx.render->output_channels();
    // Silence covers all 24 slots, even in a short frame. With 6 channels in use out of 16,
    // channels 6 to 15 are cleared; a silent frame clears them from 0.
    for (uint32_t channel = silent ? 0 : state.channel_count; channel < capacity; ++channel) {
        silence_slots(state.qmf_output[channel], kFrameSlots);
    }
}

}  // namespace omc
