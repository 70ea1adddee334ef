// The object decoder's memory and life cycle.
#include "decoder/objects/frame_plan.h"
#include "decoder/objects/joc/qmf_channel.h"
#include "decoder/objects/joc/render_link.h"
#include "decoder/objects/joc_control.h"
#include "decoder/objects/object_decoder.h"

namespace omc {
namespace {

constexpr oamdi_init_info kMetadataLimits{kMaxObjectChannels, kMaxInfoBlocks};

// Query and open run the same lay_out over a pair of carvers, so the sizes reported are those that
// open uses. Default-constructed carvers only add up sizes and are not live; open constructs them
// on real memory. Any change to what is reserved, or to its order, therefore belongs in the shared
// functions.
struct Layout {
    zep::Carver memory;
    zep::Carver scratch;
};

bool asks_for_rendering(uint32_t render, uint32_t mask)
{
    return render != 0 && mask != 0;
}

uint32_t output_channels(bool renders)
{
    return renders ? kObjectRenderChannels : kMaxObjectChannels;
}

bool lay_out_joc_decoder(Layout& layout, uint32_t mode, jocdec_ctx*& joc)
{
    jocdec_config config;
    zep_omc_int_jocdec_get_default_config(config);
    config.slots_per_call = kSlotsPerBlock;
    // The two known modes turn on one output each. Any other value turns both off, and
    // zep_omc_int_jocdec_query_mem has the say on that.
    config.qmf_output = mode == kObjectModeQmf;
    config.pcm_output = mode == kObjectModePcm;
    JocMemorySizes sizes;
    if (zep_omc_int_jocdec_query_mem(sizes, config) != kJocOk) return false;
    void* memory = layout.memory.reserve(sizes.static_size);
    void* scratch = layout.scratch.reserve(sizes.scratch_size);
    // A dry run counts as success once both sizes are reserved, and leaves `joc` null, because
    // there is no memory to open the decoder in.
    return !layout.memory.live() || zep_omc_int_jocdec_open(joc, memory, scratch, config) == kJocOk;
}

oamdi_ctx* lay_out_metadata(zep::Carver& memory)
{
    void* block = memory.reserve(zep_omc_int_oamdi_query_mem(kMetadataLimits));
    return memory.live() ? zep_omc_int_oamdi_init(kMetadataLimits, block) : nullptr;
}

void lay_out_rendering(Layout& layout, jocd_render& render)
{
    render.enabled = true;
    render.channel_count = kObjectRenderChannels;
    void* block =
        layout.memory.reserve(zep_omc_int_fboar_query_memory(kMetadataLimits, kObjectRenderMask));
    if (layout.memory.live()) {
        render.renderer =
            zep_omc_int_fboar_init(kMetadataLimits, kObjectRenderMask, block, kTickPerSampleScale);
    }
    render.renderer_scratch =
        layout.scratch.reserve(zep_omc_int_fboar_query_scratch(kMetadataLimits, kObjectRenderMask));
    render.gains = lay_out_gain_matrix(layout.memory, kObjectRenderChannels, kMaxObjectChannels);
    // A work channel draws on both carvers, so part of it is scratch and must be filled again in
    // each frame.
    for (QmfChannel& channel : render.work_channels) {
        channel = lay_out_qmf_channel(layout.memory, layout.scratch, kSlotsPerBlock);
    }
}

tqs_buffer lay_out_descriptor(zep::Carver& memory, uint32_t channel_count)
{
    // Only the array of channel pointers is reserved here; the samples are attached to it later.
    return {channel_count, 1, TQS_DATA_NATIVE, memory.take<void*>(channel_count)};
}

// Returns false for a configuration that cannot be had.
bool lay_out(Layout& layout, jocd_ctx& ctx, uint32_t render_flag, uint32_t mask)
{
    const bool renders = asks_for_rendering(render_flag, mask);
    // With `render` or `mask` zero this test is skipped, so a mask without the flag is ignored and
    // not refused.
    if (renders && (mask != kObjectRenderMask || ctx.object_mode != kObjectModeQmf)) return false;

    zep::Carver& memory = layout.memory;
    ctx.bed_history = memory.buffer<float>(kMaxBedChannels * kJocFrameSamples);
    ctx.state = memory.take<jocd_state>();
    ctx.render = memory.take<jocd_render>();

    // State and render are built as locals because in a dry run the places taken for them cannot
    // be written. They are copied in at the end, once everything they point to has been laid out.
    jocd_state state;
    if (!lay_out_joc_decoder(layout, ctx.object_mode, state.joc)) return false;
    state.pcm_output = lay_out_descriptor(memory, output_channels(renders));
    state.bed = lay_out_descriptor(memory, kMaxBedChannels);

    jocd_render render;
    // There are two records because take_metadata parses into `incoming` and swaps it with
    // `metadata` only on acceptance. A bad payload so never touches the metadata in force.
    render.metadata = lay_out_metadata(memory);
    render.incoming = lay_out_metadata(memory);
    if (renders) lay_out_rendering(layout, render);

    if (memory.live()) {
        *ctx.state = state;
        *ctx.render = render;
    }
    return true;
}

}  // namespace

tqs_cplx*** lay_out_qmf_output(zep::Carver& memory, uint32_t channel_count)
{
    auto*** channels = memory.take<tqs_cplx**>(channel_count);
    for (uint32_t channel = 0; channel < channel_count; ++channel) {
        // The same carver stands for memory and scratch, which keeps slot pointers and slots
        // together in the caller's one block.
        tqs_cplx** slots = lay_out_qmf_channel(memory, memory, kFrameSlots);
        if (memory.live()) channels[channel] = slots;
    }
    return channels;
}

uint32_t zep_omc_int_jocd_query_mem(uint32_t mode, uint32_t render, uint32_t mask,
                                    size_t& static_size, size_t& pcm_out_size, size_t& qmf_out_size,
                                    size_t& scratch_size)
{
    Layout dry;
    jocd_ctx ctx{.object_mode = mode};
    if (!lay_out(dry, ctx, render, mask)) return kJocdQueryRefused;
    const uint32_t channels = output_channels(asks_for_rendering(render, mask));
    static_size = dry.memory.size();
    scratch_size = dry.scratch.size();
    // For 16 channels of 1536 floats this is 98304 bytes plus the slack for alignment.
    pcm_out_size = sizeof(float) * channels * kJocFrameSamples + zep::kBufferSlack;
    qmf_out_size = zep::carved_size([&](zep::Carver& out) { lay_out_qmf_output(out, channels); });
    return kJocdOk;
}

uint32_t zep_omc_int_jocd_open(jocd_ctx& ctx, uint32_t render, uint32_t mask, void*& cursor,
                               void* scratch)
{
    // Starting from zero, a query that writes nothing ends as too few objects. The check comes
    // before the context or its memory is touched.
    uint32_t max_objects = 0;
    zep_omc_int_jocdec_get_info(kJocInfoMaxObjects, max_objects);
    if (max_objects < kMaxJocObjects) return kJocdTooFewObjects;

    ctx.bypass = false;
    Layout layout{zep::Carver(cursor), zep::Carver(scratch)};
    if (!lay_out(layout, ctx, render, mask)) return kJocdFailed;
    // Reserving nothing at alignment 1 yields the current end without padding. When lay_out fails,
    // the caller's cursor stays where it was.
    cursor = layout.memory.reserve(0, 1);
    ctx.state->max_objects = max_objects;
    // The output switch derives its own limit for bad frames from the same constant, so both have
    // to change together.
    set_joc_param(*ctx.state->joc, kJocParamConcealmentLimit, kDefaultConcealmentLimit);
    return kJocdOk;
}

uint32_t zep_omc_int_jocd_reset(jocd_ctx& ctx)
{
    // The error count is cleared only after the JOC decoder has been reset; if that fails, the
    // count stays.
    if (zep_omc_int_jocdec_reset(*ctx.state->joc) != kJocOk) return kJocdFailed;
    ctx.state->error_blocks = 0;
    return kJocdOk;
}

}  // namespace omc
