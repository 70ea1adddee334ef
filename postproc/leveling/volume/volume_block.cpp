/*
 * Translates parameters, the DRC profile, the steering weights and the gain budget into settings
 * for the volume core, runs it, and books the outcome back into the budget.
 * NUV_TVOX_PVT_volume_follow_plan prepares the state ahead of the block, and
 * NUV_TVOX_PVT_volume_process does the work, called from NUV_TVOX_PVT_volume_level_groups when the
 * plan says early. The flags `restart` and `is_new_ieq_target` link the calls: they are raised by
 * commits, resets and changes of grouping or place, and stay up until a block has run through the
 * core.
 */
#include "postproc/leveling/volume/volume_block.h"

#include "postproc/leveling/band_gains.h"
#include "postproc/leveling/bands/channel_groups.h"
#include "postproc/leveling/bands/visualiser.h"

namespace nuv {
namespace {

// Without its compressor the leveler may only take back the make-up gain, and 0.75 dB more.
float leveler_gain_floor(const Params& params)
{
    const float make_up = params.gains.leveler_out_target - params.gains.leveler_in_target;
    if (params.volume.leveler_compressor_enable || make_up < 0) return -1;
    // The sum is a level, while the floor is a loudness gain, hence the conversion and the sign.
    return -(make_up + db_to_level(0.75)) * kLoudnessPerLevel;
}

void glide_target(VolumeBlock& volume, const Block& block, float step)
{
    const auto& profile = block.call.drc_profile;
    const float goal = profile ? profile_target(*profile) : block.params.gains.leveler_in_target;
    // Away from a restart the target moves by at most one step and then lands exactly on the goal.
    // With a step of 0.00197, going from 0.10 to 0.11 takes six blocks.
    volume.target =
        volume.restart ? goal : std::clamp(goal, volume.target - step, volume.target + step);
}

// Steering takes away the leveler's boost, and 20 dB more. The make-up gain counts towards those.
float steering_depth(int32_t amount, float make_up)
{
    constexpr float kBoostPerAmount = 0.012438461f;
    // Amounts above 7 add no more depth. A make-up gain of more than 20 dB brings the second term
    // to 0, never below, so it cannot eat into the boost's share.
    return static_cast<float>(std::min(amount, 7)) * kBoostPerAmount +
           std::max(db_to_level(20) - make_up, 0.0f);
}

// The gain between the volume block and the listener.
float later_gain(const GainParams& gains, float amplification)
{
    // The 30 dB limit holds for the amplification and the two gains together. The calibration is
    // added after it and is not limited.
    return std::min(amplification + (gains.pregain + gains.postgain), db_to_level(30)) +
           gains.modeler_calibration;
}

}  // namespace

void VolumeBlock::lay_out(zep::Carver& memory, const InstanceConfig&)
{
    state = memory.take<nuv_tvox_volume_state>();
}

void VolumeBlock::commit(const InstanceConfig& config, const ParamChange& change)
{
    // Other parameter changes leave the target and its flag alone, so a new target still waiting
    // for a block is not lost.
    if (!change.touches(ParamGroup::ieq_bands)) return;
    ieq_target = make_ieq_target(change.now.volume.ieq_gains, config.rate->band_count);
    is_new_ieq_target = true;
}

void VolumeBlock::reset(const InstanceConfig& config)
{
    // `group_count` is kept, so the state must be initialised here: the bands setup would return
    // early for an unchanged grouping. `target` needs no reset, because `restart` makes it jump to
    // its goal.
    NUV_TVOX_PVT_volume_state_init(volume_rate_params(*config.rate).onset, *state);
    restart = true;
    leveler_gain = 0;
}

void NUV_TVOX_PVT_volume_bands_setup(VolumeBlock& volume, const RateConfig& rate,
                                     unsigned group_count)
{
    // This is called again and again, and an unchanged grouping must not wipe the running state.
    // The count starts at 0, so the first real grouping does initialise it.
    if (group_count == volume.group_count) return;
    NUV_TVOX_PVT_volume_state_init(volume_rate_params(rate).onset, *volume.state);
    volume.group_count = group_count;
    volume.restart = true;
}

// Looks at both ends: at most two input channels, and an output that has at most two channels, is
// a headphone mode or allows the advanced speaker.
bool can_steer_leveler(const Block& block)
{
    const OutputMode mode = block.params.output.mode;
    const bool is_narrow =
        output_mode_channels(mode) <= 2 || is_headphone_mode(mode) || allows_advanced_speaker(mode);
    return block.plan.input_channels <= 2 && is_narrow;
}

VolumeResult NUV_TVOX_PVT_volume_process(VolumeBlock& volume, Block& block,
                                         const nuv_tvox_band_levels& levels)
{
    const nuv_tvox_volume_rate_params& rate_params = volume_rate_params(block.rate);
    const Params& params = block.params;
    const VolumeParams& switches = params.volume;
    const auto& profile = block.call.drc_profile;
    GainBudget& budget = block.budget;

    // This comes first because the make-up gain and both targets below are taken from the new
    // value.
    glide_target(volume, block, rate_params.leveler.target_step);
    // Splits the budget by sign, so at least one of the two is 0. The core applies the
    // attenuation, while the amplification is passed on in the make-up gain.
    const float attenuation = std::min(budget.remaining, 0.0f);
    const float amplification = std::max(budget.remaining, 0.0f);
    // Only an out target above the gliding target adds make-up gain. One below it goes to the core
    // as `out_target` instead, so the difference is not counted twice.
    const float make_up =
        amplification + std::max(params.gains.leveler_out_target - volume.target, 0.0f);
    // The settings point to this local, so it must live until the core has returned.
    const nuv_tvox_leveler_curve curve =
        profile ? profile_curve(*profile) : secondary_curve(switches.leveler_amount);

    // A DRC profile takes over several settings at once: it removes the primary curve, brings its
    // own secondary curve and time coefficients, and switches steering off.
    const VolumeSettings settings{
        .restart = volume.restart,
        .in_target = volume.target,
        .out_target = std::min(volume.target, params.gains.leveler_out_target),
        .primary_curve = profile ? nullptr : &primary_curve(switches.leveler_amount),
        .secondary_curve = switches.leveler_enable ? &curve : nullptr,
        .time_coefs = profile ? profile_time_coefs(*profile, rate_params.leveler.time_scale)
                              : rate_params.leveler.time_coefs,
        .gain_floor = leveler_gain_floor(params),
        .leveler_weight = params.steering.leveler ? block.steering.leveler_weight : 1,
        .is_steered = params.steering.leveler && can_steer_leveler(block) && !profile,
        .content_weight = block.leveler_weight_floor,
        .steering_depth = steering_depth(switches.leveler_amount, make_up),
        .modeler_enable = switches.modeler_enable,
        .attenuation = attenuation,
        .later_gain = later_gain(params.gains, amplification),
        .ieq_enable = switches.ieq_enable,
        .ieq_target = &volume.ieq_target,
        .is_new_ieq_target = volume.is_new_ieq_target,
        .ieq_amount = switches.ieq_amount,
        .ieq_weight = params.steering.ieq ? block.steering.ieq_weight : 1,
    };
    const VolumeResult result =
        NUV_TVOX_PVT_volume_core(*volume.state, rate_params, settings, levels);

    volume.leveler_gain = result.leveler_gain;
    volume.restart = volume.is_new_ieq_target = false;
    budget.applied += attenuation;
    // Steering holds back the make-up gain too: 0.1 at a weight of 0.5 leaves 0.05. Weights from
    // 0.99 up count as full.
    budget.remaining = result.steering_weight < 0.99f ? make_up * result.steering_weight : make_up;
    show_gains(block, result.gains[kCentreGroup], StepRounding::towards_zero);
    return result;
}

void NUV_TVOX_PVT_volume_follow_plan(VolumeBlock& volume, const Block& block)
{
    const BlockPlan& plan = block.plan;
    if (plan.volume_mode != VolumeMode::late) {
        NUV_TVOX_PVT_volume_bands_setup(volume, block.rate, count_groups(block.signal.layout));
    }
    // This compares the modes and not the groupings, so a move restarts the leveler even if the
    // state was kept.
    if (plan.volume_mode != plan.previous_volume_mode) volume.restart = true;
}

void NUV_TVOX_PVT_volume_level_groups(VolumeBlock& volume, Block& block, GroupLevels& groups)
{
    // Returning before the core leaves the budget and the pending flags untouched for a run at the
    // other place.
    if (block.plan.volume_mode != VolumeMode::early) return;
    const VolumeResult result = NUV_TVOX_PVT_volume_process(volume, block, groups.levels);
    for (unsigned group = 0; group < groups.levels.group_count; ++group) {
        add_gains(groups, group, result.gains[group]);
    }
}

}  // namespace nuv
