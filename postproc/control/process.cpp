// One processing call: registering and checking its input, committing, and running the chain.
#include <algorithm>
#include <utility>

#include "common/q31.h"
#include "postproc/control/commit.h"
#include "postproc/control/mutex.h"
#include "postproc/control/pending_edit.h"
#include "postproc/core/chain.h"
#include "zepdec/postproc.h"

using namespace nuv;

namespace {

constexpr uint32_t kRefused = 0;

// One step of a Q31 and of a Q15 value.
constexpr float kQ15Step = 0x1p-15f;

// The highest levels that a caller's downmix may set, in Q15: -3 dB for the centre and the cross
// surround, -1.2 dB for the surround, -0.5 dB for the LFE.
constexpr int32_t kMostCentre = 23167;
constexpr int32_t kMostSurround = 28472;
constexpr int32_t kMostCrossSurround = 23167;
constexpr int32_t kMostLfe = 30862;

// The optional arguments of both prepare functions.
struct SideInput {
    const nuv_tvox_mi_metadata* mi;
    const nuv_tvox_downmix_config* downmix;
    const nuv_tvox_drc_profile* drc;
    const int32_t* orientation;
};

// Every layout that can be put in is one that some output mode renders to.
bool is_known_layout(uint32_t layout, uint32_t channels)
{
    for (uint32_t index = 0; index < kOutputModes; ++index) {
        const auto mode = static_cast<OutputMode>(index);
        if (output_mode_layout(mode) == layout) return output_mode_channels(mode) == channels;
    }
    return false;
}

std::optional<ContentSteering> to_steering(const nuv_tvox_mi_metadata* mi)
{
    constexpr int64_t kAbsent = -1;
    if (mi == nullptr) return std::nullopt;
    bool complete = true;
    const auto read = [&](int64_t word) {
        complete &= word != kAbsent;
        return zep::from_q31(static_cast<int32_t>(word));
    };
    const ContentSteering steering{
        .leveler_weight = read(mi->volume_leveler_weight),
        .ieq_weight = read(mi->intelligent_equalizer_weight),
        .speech_confidence = read(mi->dialog_enhancer_speech_confidence),
        .music_score = 0.0f,
        .music_confidence = read(mi->surround_compressor_music_confidence),
        .virtualizer_amount = read(mi->adaptive_virtualizer_amount),
    };
    return complete ? std::optional(steering) : std::nullopt;
}

DownmixGains to_downmix_gains(const nuv_tvox_downmix_config* downmix, OutputMode mode)
{
    constexpr float kMatrixEncodedSurround = 0.435f;
    if (downmix == nullptr) {
        return mode == NUV_TVOX_MODE_STEREO_LTRT ? DownmixGains{.surround = kMatrixEncodedSurround}
                                                 : DownmixGains{};
    }
    const auto gain = [](int32_t q15, int32_t most) {
        return static_cast<float>(std::clamp(q15, 0, most)) * kQ15Step;
    };
    return {
        .centre = gain(downmix->centre, kMostCentre),
        .surround = gain(downmix->surround, kMostSurround),
        .cross_surround = gain(downmix->cross_surround, kMostCrossSurround),
        .lfe = gain(downmix->lfe, kMostLfe),
    };
}

// The channels that the last block left in; committed parameters may be ahead of that.
uint32_t output_channels_in_use(const nuv_tvox_state& state)
{
    const OutputParams& output = state.committed.output;
    if (output.mix_matrix_enable) return output.mix_matrix_columns;
    return chain_renders_advanced_speaker(*state.chain) ? 2 : output_mode_channels(output.mode);
}

// Parameters that would leave the process call nothing to write are not taken over.
bool commit_if_usable(nuv_tvox_state& state)
{
    if (output_channels(state.pending) == 0) return false;
    NUV_TVOX_PVT_params_commit(state);
    return true;
}

// In steady state the processing thread must not wait for a setter; the next call will commit.
// False when the pending parameters are unusable, which refuses the call.
bool commit(nuv_tvox_state& state, bool layout_changed)
{
    if (layout_changed) {
        const ScopedLock lock(state.mutex);
        state.params_changed = true;
        return commit_if_usable(state);
    }
    if (NUV_TVOX_PVT_cmtx_trylock(state.mutex) != kMutexOk) return true;
    const bool usable = commit_if_usable(state);
    NUV_TVOX_PVT_cmtx_unlock(state.mutex);
    return usable;
}

// A process call made in spite of the refusal then touches neither input nor output.
uint32_t refuse(nuv_tvox_state& state)
{
    state.call.blocks = 0;
    return kRefused;
}

// The descriptor states how much its tables hold; counts beyond that would be read past them.
bool fits_its_capacities(const clvec_buffer& input)
{
    return input.channel_count <= input.channel_capacity &&
           input.slot_count <= input.slot_capacity && input.band_count <= input.band_capacity;
}

// What a process call returns that has no block to process.
nuv_tvox_mi_metadata steering_of_no_block()
{
    const ContentSteering none;
    return {zep::to_q31(none.leveler_weight), zep::to_q31(none.ieq_weight),
            zep::to_q31(none.speech_confidence), zep::to_q31(none.music_confidence),
            zep::to_q31(none.virtualizer_amount)};
}

// `next` comes with its samples, block count, channel count and layout.
uint32_t prepare(nuv_tvox_state& state, CallInput next, const SideInput& side)
{
    if (next.blocks < 1 || next.blocks > kMaxBlocksPerCall ||
        !is_known_layout(next.layout, next.channels)) {
        return refuse(state);
    }
    next.steering = to_steering(side.mi);
    if (side.drc != nullptr) next.drc_profile = *side.drc;
    if (side.orientation != nullptr) {
        std::copy_n(side.orientation, next.orientation.size(), next.orientation.begin());
    }

    const CallInput previous = std::exchange(state.call, next);
    const bool layout_changed = next.layout != previous.layout;
    const uint32_t previous_outputs = output_channels_in_use(state);
    if (!commit(state, layout_changed)) {
        // The layout stays the one the committed parameters were last fitted to.
        state.call = previous;
        return refuse(state);
    }
    const uint32_t outputs = output_channels(state.committed);
    state.call.downmix = to_downmix_gains(side.downmix, state.committed.output.mode);

    // The filterbank does not run on QMF input, so its history is stale when PCM returns.
    const bool is_pcm = next.qmf == nullptr;
    AnalysisStage& analysis = state.chain->analysis;
    if ((is_pcm && previous.qmf != nullptr) || (layout_changed && outputs != previous_outputs)) {
        NUV_TVOX_PVT_hybrid_analysis_close(analysis);
        NUV_TVOX_PVT_analysis_stage_setup(analysis);
    } else if (next.channels > previous.channels) {
        analysis.clear_channels(previous.channels, next.channels);
    }
    return outputs != 0 ? outputs : refuse(state);
}

}  // namespace

uint32_t nuv_tvox_prepare(nuv_tvox_state* state, uint32_t blocks, const tqs_buffer* input,
                          uint32_t layout, const nuv_tvox_mi_metadata* mi,
                          const nuv_tvox_downmix_config* downmix, const nuv_tvox_drc_profile* drc,
                          const int32_t* orientation)
{
    if (!all_given(state)) return kRefused;
    if (!all_given(input) || input->data_type < TQS_DATA_NATIVE ||
        input->data_type > TQS_DATA_DOUBLE) {
        return refuse(*state);
    }
    CallInput call;
    call.pcm = *input;
    call.blocks = blocks;
    call.channels = input->channel_count;
    call.layout = layout;
    return prepare(*state, call, {mi, downmix, drc, orientation});
}

uint32_t nuv_tvox_prepare_cqmf(nuv_tvox_state* state, const clvec_buffer* input, uint32_t layout,
                               const nuv_tvox_mi_metadata* mi,
                               const nuv_tvox_downmix_config* downmix,
                               const nuv_tvox_drc_profile* drc, const int32_t* orientation)
{
    if (!all_given(state)) return kRefused;
    if (!all_given(input) || !fits_its_capacities(*input) ||
        state->config.rate->qmf_bands() != kBaseQmfBands || input->band_count != kBaseQmfBands ||
        input->slot_count % kSlotsPerBlock != 0) {
        return refuse(*state);
    }
    CallInput call;
    call.qmf = input;
    call.blocks = input->slot_count / kSlotsPerBlock;
    call.channels = input->channel_count;
    call.layout = layout;
    return prepare(*state, call, {mi, downmix, drc, orientation});
}

nuv_tvox_mi_metadata nuv_tvox_process(nuv_tvox_state* state, const tqs_buffer* output,
                                      void* scratch)
{
    if (!all_given(state, output, scratch)) return steering_of_no_block();
    const nuv_tvox_mi_metadata steering =
        chain_process(*state->chain, state->committed, state->call, *output, scratch);
    publish_meters(*state);
    return steering;
}
