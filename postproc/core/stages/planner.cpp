/*
 * Works out per block which virtualizers run, where the volume block sits and how much gain is
 * available. Rendering is planned first, because steering depends on the chosen virtualizer and
 * the volume position depends on both. The scheduler then corrects the volume position with state
 * kept from earlier blocks, so blocks have to be planned in order, once each.
 */
#include "postproc/core/stages/planner.h"

#include <algorithm>

namespace nuv {
namespace {

void plan_rendering(BlockPlan& plan, const Params& params, bool has_headphone_tuning)
{
    const OutputMode mode = params.output.mode;
    const unsigned channels = plan.input_channels;

    // Fewer than six channels count as multichannel only if an upmixer is enabled: the surround
    // decoder from two channels on, the other for exactly two. Without this no virtualizer is
    // planned, whatever the output mode.
    plan.multichannel = channels >= k5_1.total() ||
                        (channels >= 2 && params.upmix.surround_decoder_enable) ||
                        (channels == 2 && params.upmix.ltrt3d_enable);
    plan.headphone = plan.multichannel && is_headphone_mode(mode);
    plan.speaker_virtualizer = plan.multichannel && is_speaker_virtualizer_mode(mode);
    plan.advanced_headphone = plan.headphone && has_headphone_tuning &&
                              params.virtualizer.headphone_mode == VirtualizerMode::advanced;
    plan.advanced_speaker = uses_advanced_speaker(params);
    plan.processing_layout =
        plan.advanced_speaker ? kStereo : ChannelLayout::from_word(output_mode_layout(mode));
}

void plan_steering(BlockPlan& plan, const Block& block)
{
    const SteeringParams& steering = block.params.steering;
    const OutputParams& output = block.params.output;
    const bool is_stereo = plan.input_channels == 2;

    // Steering data may come from the caller with the block or from the instance's own content
    // analysis; either is enough.
    plan.analysis_usable = block.call.steering.has_value() || block.config.has_content_analysis();
    plan.any_steering = steering.dialog_enhancer || steering.adaptive_virtualizer ||
                        steering.leveler || steering.ieq || steering.surround_compressor;

    const bool steers_virtualizer =
        plan.analysis_usable && is_stereo &&
        (steering.adaptive_virtualizer || steering.virtualizer_binaural);
    plan.stereo_virtualizer_analysis = steers_virtualizer && plan.headphone;
    plan.stereo_matrix_output = steers_virtualizer && plan.speaker_virtualizer &&
                                output.mix_matrix_enable && output.mix_matrix_columns == 2;
    plan.leveler_on_stereo_virtualizer =
        is_stereo && steering.leveler &&
        ((plan.headphone && !plan.advanced_headphone) || plan.stereo_matrix_output);
}

// A block that is blended with its unprocessed input can be levelled only after the blend.
void plan_volume(BlockPlan& plan, const VolumeParams& volume)
{
    // Any one of the three functions keeps the whole volume block running.
    plan.volume_block_active = volume.leveler_enable || volume.modeler_enable || volume.ieq_enable;
    if (!plan.volume_block_active) return;
    const bool is_blended = plan.stereo_virtualizer_analysis || plan.blends_advanced_speaker();
    plan.volume_mode = is_blended ? VolumeMode::late : VolumeMode::early;
}

GainBudget make_budget(const Params& params)
{
    GainBudget budget;
    budget.volmax_boost = params.volume.leveler_enable ? params.gains.volmax_boost : 0;
    // The cap applies to both boosts together, before the system gain is added. A system gain of
    // -10 with boosts of 6 and 3 gives a total of -1 if no limit is reached.
    budget.boost = std::min(budget.volmax_boost + params.gains.calibration_boost, kLargestBoost);
    budget.total = std::clamp(params.gains.system_gain + budget.boost, kSilenceLevel, kLargestGain);
    budget.remaining = budget.total;
    return budget;
}

}  // namespace

void Planner::init(const InstanceConfig& config)
{
    // The block length in slots of the base rate's size, so the higher rates wait fewer blocks.
    const unsigned frame = config.rate->frame_length / kBaseQmfBands;
    switch (config.virtual_bass) {
        // The division rounds down, so one block is added to cover a remainder: a delay of 10
        // slots in blocks of 4 needs 3 blocks.
        case VirtualBassVariant::inlined: transition_blocks_ = kInlineBassDelay / frame + 1; break;
        case VirtualBassVariant::fft: transition_blocks_ = kFftBassDelay / frame; break;
        // Leaves the count at its initial zero, so the volume block moves without a transition.
        case VirtualBassVariant::none: break;
    }
}

void Planner::reset(const InstanceConfig&)
{
    // With no previous mode, the first active block takes its position at once. The transition
    // length is kept, as it follows from the configuration.
    last_volume_mode_ = VolumeMode::off;
    transition_progress_ = 0;
    in_transition_ = false;
    ran_advanced_speaker_ = false;
}

void Planner::process(Block& block, bool has_headphone_tuning)
{
    BlockPlan plan;
    plan.input_channels = block.call.channels;
    plan_rendering(plan, block.params, has_headphone_tuning);
    plan_steering(plan, block);
    plan_volume(plan, block.params.volume);
    schedule_volume_block(plan);

    // The advanced mode alone is not enough: the input must also have qualified for the speaker
    // virtualizer.
    ran_advanced_speaker_ = plan.speaker_virtualizer && plan.advanced_speaker;
    block.plan = plan;
    block.budget = make_budget(block.params);
}

// On the way from early to late the volume block pauses, because the audio that reaches the tail
// is levelled already; on the way back the tail holds its gains, because that audio is not.
void Planner::schedule_volume_block(BlockPlan& plan)
{
    plan.previous_volume_mode = last_volume_mode_;
    const bool moves = plan.volume_block_active && last_volume_mode_ != VolumeMode::off &&
                       last_volume_mode_ != plan.volume_mode;
    // From late to early, a move is seen in the first block only, since the new mode is recorded
    // at once. This flag carries the transition through the remaining blocks.
    if (moves && transition_blocks_ != 0) in_transition_ = true;

    if (in_transition_ && transition_progress_ < transition_blocks_) {
        // With a length of 2, going from early to late gives two paused blocks and the late mode
        // in the third. Going back, the mode is early from the first block and the tail holds its
        // gains for two.
        ++transition_progress_;
        plan.holds_late_gains = plan.volume_mode == VolumeMode::early;
        if (!plan.holds_late_gains) plan.volume_mode = VolumeMode::off;
    } else {
        in_transition_ = false;
        transition_progress_ = 0;
    }

    // A paused block must not be recorded: the mode would read as off, the next block would see no
    // move, and the origin of the transition would be lost.
    const bool is_paused = plan.volume_block_active && plan.volume_mode == VolumeMode::off;
    if (!is_paused) last_volume_mode_ = plan.volume_mode;
}

}  // namespace nuv
