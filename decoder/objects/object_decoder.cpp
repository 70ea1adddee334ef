// One frame of the object decoder: what to decode, and when to switch between objects and bed.
#include "decoder/objects/object_decoder.h"

#include "common/denormal_guard.h"
#include "decoder/core/pcm/sample_conversion.h"
#include "decoder/objects/frame_plan.h"
#include "decoder/objects/joc/qmf_channel.h"
#include "decoder/objects/joc_control.h"
#include "decoder/objects/object_metadata.h"
#include "decoder/objects/pcm_output.h"
#include "decoder/objects/qmf_output.h"

namespace omc {
namespace {

// What is known and decided about one frame. The steps below fill it in turn, each relying on the
// earlier ones, and the output stage gets it at the end.
struct Frame : FramePlan {
    ObjectStatus status = ObjectStatus::no_payload;  // as the switching sees it
    const pym_payload* payload = nullptr;            // null when the frame is concealed or flushed
    bool usable = false;                             // it has a payload, or is to be concealed
    bool flushes = false;                            // the payloads have just stopped; PCM only
};

bool is_pcm(const jocd_ctx& ctx)
{
    return ctx.object_mode == kObjectModePcm;
}

// Settles the frame's status from the caller's verdict, the presence of a payload and what is
// being output now. Only an ok frame keeps its payload; an unsuitable one stays usable without it,
// so that the decoder runs and conceals.
void assess(jocd_ctx& ctx, Frame& frame, const pym_payload* joc, ObjectStatus verdict)
{
    jocd_state& state = *ctx.state;
    const bool objects_are_out = state.output_state == OutputState::objects;
    frame.status = seen_status(verdict, joc != nullptr, state.output_state);
    frame.usable = frame.status != ObjectStatus::no_payload;
    const bool conceals = frame.status == ObjectStatus::unsuitable;
    if (frame.status == ObjectStatus::ok) frame.payload = joc;

    // Set on each frame, so a good frame also clears the mark of a concealed one.
    set_joc_param(*state.joc, kJocParamInvalidInput, conceals);
    // The payloads stopped while objects were playing. In PCM the decoder is still run for this
    // frame, without a payload; in QMF it is not.
    if (!frame.usable && objects_are_out) {
        set_joc_param(*state.joc, kJocParamNoData, true);
        frame.flushes = is_pcm(ctx);
    }
    const bool resumes =
        frame.status == ObjectStatus::ok && state.previous_status == ObjectStatus::no_payload;
    // In PCM, a sequence still under way when payloads return after a gap is reset before the new
    // payload is fed.
    if (resumes && is_pcm(ctx) && sequence_state(*state.joc) != SequenceState::idle) {
        zep_omc_int_jocd_reset(ctx);
    }
}

// The first frame that has objects again still plays its bed, while the renderer gets going.
void prime(jocd_ctx& ctx, Frame& frame, const tqs_buffer& bed)
{
    // Uses the status from before decoding and the output state left by the last frame, so it must
    // run ahead of both being updated.
    frame.primed = ctx.render->enabled && frame.status == ObjectStatus::ok &&
                   ctx.state->output_state == OutputState::channel_bed;
    if (frame.primed) convert_bed(*ctx.state, bed, frame.block_count);
}

// Without a payload the decoder is fed a size of 0. The object count is read after feeding, so
// that it belongs to this frame.
void feed(jocd_ctx& ctx, const pym_payload* joc)
{
    void* bytes = joc != nullptr ? joc->bytes : nullptr;
    const auto size = static_cast<uint32_t>(joc != nullptr ? joc->size : 0);
    zep_omc_int_jocdec_feed_data(*ctx.state->joc, {1, 1, TQS_DATA_BYTES, &bytes}, size);
    ctx.render->object_count = object_channel_count(*ctx.state->joc);
}

// Returns the JOC decoder's result for the frame.
uint32_t decode_blocks(jocd_ctx& ctx, const tqs_buffer& bed, bool primed)
{
    jocd_state& state = *ctx.state;
    const jocd_render& render = *ctx.render;
    const uint32_t qmf_channels = is_pcm(ctx) ? 0 : render.output_channels();
    if (is_pcm(ctx)) point_channels(state.pcm_output, state.pcm_output.data[0], kJocFrameSamples);

    uint32_t result = kJocCallAgain;
    for (uint32_t slot = 0; result == kJocCallAgain; slot += kSlotsPerBlock) {
        const QmfChannels out = from_slot(state.qmf_output, qmf_channels, slot);
        result = zep_omc_int_jocdec_decode(*state.joc, render, bed, &state.pcm_output, out.data(),
                                           primed);
    }
    return result;
}

void decode(jocd_ctx& ctx, Frame& frame, tqs_buffer& bed, uint32_t bed_channels)
{
    const uint32_t given_channels = bed.channel_count;
    // The decoder sees bed_channels as the width of the bed. PCM puts the given count back
    // afterwards; in QMF the new count stays, and choose_output and the caller see it.
    bed.channel_count = bed_channels;
    const uint32_t result = decode_blocks(ctx, bed, frame.primed);
    if (is_pcm(ctx)) bed.channel_count = given_channels;
    // Cleared only after decoding, because a flushed frame needs the mark during the call.
    set_joc_param(*ctx.state->joc, kJocParamNoData, false);
    frame.status = status_after_decoding(frame.status, frame.payload != nullptr, result);
    frame.decoding = decoding_of(result);
}

// Runs for frames that were not decoded too, so that errors and missing payloads can still cause a
// switch. It needs the old output_state, which choose_output replaces.
void choose_transition(jocd_state& state, Frame& frame)
{
    const ErrorRun errors = count_errors(state.error_blocks, frame.status, frame.block_count);
    const OutputSwitch change =
        switch_output({state.output_state, frame.status, errors, frame.decoding,
                       frame.block_count == kObjectFrameBlocks});
    frame.transition = change.transition;
    frame.leaves_objects = change.leaves_objects;
}

void choose_output(jocd_ctx& ctx, Frame& frame, const tqs_buffer& bed)
{
    jocd_state& state = *ctx.state;
    const jocd_render& render = *ctx.render;
    frame.out_kind = output_kind(frame.transition, {frame.primed, is_pcm(ctx), render.enabled});
    switch (frame.out_kind) {
        case ObjectOutput::channel_bed: frame.channel_count = bed.channel_count; break;
        case ObjectOutput::rendered: frame.channel_count = render.channel_count; break;
        case ObjectOutput::objects: frame.channel_count = object_channel_count(*state.joc); break;
    }

    // Only the reported count loses the LFE: with 16 object channels and no LFE,
    // frame.channel_count stays 16 and state.channel_count is 15.
    const bool drops_lfe =
        frame.out_kind == ObjectOutput::objects && render.lfe_position == kLfeAbsent;
    state.channel_count = frame.channel_count - (drops_lfe ? 1 : 0);
    state.switched = frame.transition == Transition::bed_to_objects ||
                     frame.transition == Transition::objects_to_bed;
    // The next frame's assess and prime start from these two values, so they are stored once this
    // frame's decisions are made.
    state.output_state = output_after(frame.transition);
    state.previous_status = frame.status;
}

}  // namespace

ObjectStatus zep_omc_int_jocd_process_one_frame(jocd_ctx& ctx, const pym_payload* joc,
                                                const pym_payload* oamd, tqs_buffer& bed,
                                                tqs_buffer* pcm_out, ObjectOutput& out_kind,
                                                uint32_t block_count, ObjectStatus status,
                                                uint32_t bed_channels, int32_t& oamd_result)
{
    const zep::DenormalGuard guard;
    const bool is_whole = block_count == kObjectFrameBlocks;
    jocd_render& render = *ctx.render;
    // Only feed sets this again, so a frame that is not decoded leaves it at 0.
    render.object_count = 0;
    // The renderer's gains outlast their metadata, so the order of its objects must too.
    if (!render.enabled) render.lfe_position = kLfeUnplaced;

    Frame frame;
    frame.block_count = block_count;
    assess(ctx, frame, joc, status);
    prime(ctx, frame, bed);
    // A short frame is not decoded unless it flushes. The order inside matters: feed sets the
    // object count in render before take_metadata gets it, and the metadata is in place before
    // decoding. Without metadata, or without decoding, oamd_result is left untouched.
    if ((is_whole && frame.usable) || frame.flushes) {
        feed(ctx, frame.payload);
        if (oamd != nullptr) oamd_result = take_metadata(render, *oamd);
        decode(ctx, frame, bed, bed_channels);
    }
    choose_transition(*ctx.state, frame);
    choose_output(ctx, frame, bed);
    if (is_pcm(ctx)) {
        finish_pcm_output(ctx, frame, bed, *pcm_out);
    } else {
        finish_qmf_output(ctx, frame, bed);
    }

    out_kind = frame.out_kind;
    // A short frame reports unsuitable whatever came of it. A whole one reports a decoding
    // failure, or else the caller's own status and not the one the switching saw.
    if (!is_whole) return ObjectStatus::unsuitable;
    return frame.status == ObjectStatus::failed ? ObjectStatus::failed : status;
}

}  // namespace omc
