/*
 * Keeps at most one virtualizer in use and runs it on the block. process derives the kind from the
 * plan, switches to it, which clears the one that is left, fills the block up to 5.1 and hands it
 * on. Both headphone kinds and the advanced speaker end in finish_stereo, while the basic speaker
 * leaves its pairs in their own channels. One renderer serves both advanced kinds, so flags raised
 * by switching and by commit tell the next run to configure it again. lay_out and then init must
 * come before the first block.
 */
#include "postproc/spatial/virtualizer/virtualizers.h"

#include <utility>

#include "postproc/base/routing/channel_ops.h"
#include "postproc/base/routing/layout_convert.h"
#include "postproc/base/scalar_params.h"
#include "postproc/spatial/virtualizer/advanced/channel_sources.h"
#include "postproc/spatial/virtualizer/advanced/tuning_blob.h"
#include "postproc/spatial/virtualizer/headphone/basic_headphone.h"
#include "postproc/spatial/virtualizer/speaker/advanced_speaker.h"
#include "postproc/spatial/virtualizer/speaker/basic_speaker.h"
#include "postproc/spatial/virtualizer/stereo_output.h"

namespace nuv {

enum class VirtualizerKind {
    none,
    basic_headphone,
    advanced_headphone,
    basic_speaker,
    advanced_speaker,
};

struct VirtualizerState {
    VirtualizerKind in_use = VirtualizerKind::none;
    // The renderer has yet to be given this use's configuration.
    bool headphone_render_config_changed = false;
    bool speaker_render_config_changed = false;

    // Set by lay_out. init builds the network and the renderer in these two blocks, and the
    // renderer is built again in the same place when an advanced kind is left.
    void* network_memory;
    void* renderer_memory;
    nuv_tvox_delay_network* network;
    nuv_tvox_advvirt_handle* renderer;  // serves headphones and speakers in turn
    nuv_tvox_advvirt_tuning headphone_tuning;
    // Handed to unpack_tuning for an accepted blob, so that the tables have a place that lasts as
    // long as this state.
    TuningStorage* tuning_storage;
    nuv_tvox_virtualizer_filter_set filter_set;
    BasicSpeakerVirtualizer basic_speaker;
};

namespace {

using Kind = VirtualizerKind;

// Headphones win over loudspeakers when the plan has both.
Kind planned_kind(const BlockPlan& plan)
{
    if (plan.headphone) {
        return plan.advanced_headphone ? Kind::advanced_headphone : Kind::basic_headphone;
    }
    if (!plan.speaker_virtualizer) return Kind::none;
    return plan.advanced_speaker ? Kind::advanced_speaker : Kind::basic_speaker;
}

// A virtualizer that is left loses its history, so only the one in use ever has any.
void switch_to(VirtualizerState& state, Kind kind)
{
    if (kind == state.in_use) return;
    // Stores the new kind and branches on the old one, so the cases clean up what is being left.
    switch (std::exchange(state.in_use, kind)) {
        case Kind::none: break;
        case Kind::basic_headphone: clear_delay_network(*state.network); break;
        case Kind::basic_speaker: state.basic_speaker.reset(); break;
        // The advanced speaker has history in two places, its energies and the shared renderer,
        // hence the fall through.
        case Kind::advanced_speaker: state.filter_set.energies = {}; [[fallthrough]];
        case Kind::advanced_headphone:
            state.renderer = &NUV_TVOX_PVT_advvirt_init(state.renderer_memory);
            break;
    }
    // The renderer may just have been built anew or have served the other kind, so entering an
    // advanced kind always calls for a configuration. The |= keeps a request from commit that has
    // not been served yet.
    state.headphone_render_config_changed |= kind == Kind::advanced_headphone;
    state.speaker_render_config_changed |= kind == Kind::advanced_speaker;
}

// Every virtualizer counts on a centre, an LFE and a surround pair, and an upmixer that is enabled
// may still leave stereo as it is.
void complete_to_5_1(nuv_tvox_block_record& signal)
{
    if (signal.layout.ear_level >= k5_1.ear_level) return;
    pad_with_silence(signal, k5_1.total());
    signal.layout = k5_1;
}

// Only the plain headphone mode folds, for instance 5.1.4 to 5.1. This has to precede the renderer
// and finish_stereo, as both work from the layout that it leaves.
void fold_heights_unless_kept(Block& block)
{
    const ChannelLayout layout = block.signal.layout;
    if (block.params.output.mode == NUV_TVOX_MODE_HEADPHONE && layout.heights != 0) {
        convert_block(block.signal, {layout.ear_level, layout.lfe, 0});
    }
}

void run_basic_headphone(VirtualizerState& state, Block& block)
{
    fold_heights_unless_kept(block);
    render_basic_headphone(*state.network, block.rate, block.params.virtualizer.source_distance,
                           block.signal.layout, block.signal.bands);
    finish_stereo(block, kBasicHeadphoneLevels, block.plan.stereo_virtualizer_analysis);
}

void run_advanced_headphone(VirtualizerState& state, Block& block)
{
    const nuv_tvox_adv_render_config& config = block.params.virtualizer.headphone_config;
    // Reads and clears the flag in one step, so each request configures the renderer once, however
    // many changes were gathered before this block.
    if (std::exchange(state.headphone_render_config_changed, false)) {
        configure_renderer(*state.renderer, config);
    }
    fold_heights_unless_kept(block);
    render_channels(*state.renderer, state.headphone_tuning, Playback::headphones, config, block);
    finish_stereo(block, kAdvancedHeadphoneLevels, block.plan.stereo_virtualizer_analysis);
}

void run_advanced_speaker(VirtualizerState& state, Block& block)
{
    if (std::exchange(state.speaker_render_config_changed, false)) {
        configure_renderer(*state.renderer, block.params.virtualizer.speaker_config);
    }
    render_advanced_speaker(*state.renderer, state.filter_set, block);
    finish_stereo(block, kAdvancedSpeakerLevels, block.plan.stereo_matrix_output);
}

}  // namespace

void Virtualizers::lay_out(zep::Carver& memory, const InstanceConfig& config)
{
    if (!config.has_virtualizers()) return;
    state_ = memory.take<VirtualizerState>();
    void* const network_memory = memory.reserve(NUV_TVOX_PVT_delaynet_query_mem());
    void* const renderer_memory = memory.reserve(kRendererBytes);
    TuningStorage* const tuning_storage = memory.take<TuningStorage>();
    // Checked only after all four requests, so that a carver that hands out null has still been
    // asked for the full amount.
    if (!state_) return;
    state_->network_memory = network_memory;
    state_->renderer_memory = renderer_memory;
    state_->tuning_storage = tuning_storage;
}

size_t Virtualizers::scratch_size(const InstanceConfig& config)
{
    return config.has_virtualizers() ? advanced_speaker_scratch_size() : 0;
}

void Virtualizers::init(const InstanceConfig& config)
{
    if (!state_) return;
    const RateConfig& rate = *config.rate;
    state_->network = &NUV_TVOX_PVT_delaynet_setup(state_->network_memory);
    state_->renderer = &NUV_TVOX_PVT_advvirt_init(state_->renderer_memory);
    state_->headphone_tuning = built_in_tuning(rate);
    state_->basic_speaker.init(rate);
    // Gives the set valid filters from the start, for the default front angle.
    NUV_TVOX_PVT_virtualizer_filter_set_select(state_->filter_set, rate,
                                               kFrontSpeakerAngle.fallback);
}

// Only notes the change. The flag of a kind that is not in use stays up until that kind runs.
void Virtualizers::commit(const InstanceConfig&, const ParamChange& change)
{
    if (!state_) return;
    state_->headphone_render_config_changed |= change.touches(ParamGroup::headphone_render_config);
    state_->speaker_render_config_changed |= change.touches(ParamGroup::speaker_render_config);
}

// Leaving the current kind is what clears its history. The next block enters its kind afresh,
// which also configures the renderer again for an advanced one.
void Virtualizers::reset(const InstanceConfig&)
{
    if (state_) switch_to(*state_, Kind::none);
}

void Virtualizers::process(Block& block)
{
    if (!state_) return;
    switch_to(*state_, planned_kind(block.plan));
    // Comes after the switch, since a block that no virtualizer takes must keep its layout.
    if (state_->in_use != Kind::none) complete_to_5_1(block.signal);
    switch (state_->in_use) {
        case Kind::none: break;
        case Kind::basic_headphone: run_basic_headphone(*state_, block); break;
        case Kind::advanced_headphone: run_advanced_headphone(*state_, block); break;
        case Kind::basic_speaker: state_->basic_speaker.process(block); break;
        case Kind::advanced_speaker: run_advanced_speaker(*state_, block); break;
    }
}

bool Virtualizers::has_headphone_tuning() const
{
    const nuv_tvox_advvirt_tuning tuning = headphone_tuning();
    return tuning.sections && tuning.model;
}

// Without a state every pointer is null, which makes has_headphone_tuning false as well.
nuv_tvox_advvirt_tuning Virtualizers::headphone_tuning() const
{
    return state_ ? state_->headphone_tuning : nuv_tvox_advvirt_tuning{};
}

bool Virtualizers::set_headphone_tuning(const RateConfig& rate, const int32_t* blob, size_t words)
{
    if (!state_) return false;
    nuv_tvox_advvirt_tuning& tuning = state_->headphone_tuning;
    if (blob == nullptr) {
        tuning = built_in_tuning(rate);
    } else {
        const ParsedBlob parsed = NUV_TVOX_PVT_advvirt_tuning_parse(blob, words);
        // Leaves before the reset request, so playback goes on undisturbed with the old tuning.
        if (parsed.verdict == BlobVerdict::too_large) return false;
        // A blob must match the rate of the model in use, if there is one. With a model at 48000,
        // a blob for 44100 leaves the tuning as it is, but still goes on to the reset and returns
        // true.
        if (parsed.verdict == BlobVerdict::accepted &&
            (!tuning.model || tuning.model->sample_rate == parsed.sample_rate)) {
            tuning = unpack_tuning(parsed, *state_->tuning_storage);
        }
    }
    state_->renderer->reset_requested = true;
    return true;
}

}  // namespace nuv
