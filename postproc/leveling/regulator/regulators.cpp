/*
 * Drives two regulators, one for the main channels and one for the woofer. commit() converts
 * changed parameters into level units, follow_switches() brings the on/off flags and the mode up
 * to date, and process() sorts the output groups between the two and runs them. process() relies
 * on the flags that follow_switches() stored, so that call has to come first in each block.
 */
#include "postproc/leveling/regulator/regulators.h"

#include <algorithm>

namespace nuv {
namespace {

template <size_t Size>
std::array<float, Size> to_levels(const std::array<int32_t, Size>& steps)
{
    std::array<float, Size> levels;
    std::transform(steps.begin(), steps.end(), levels.begin(), q15_steps_to_level);
    return levels;
}

RegulatorThresholds to_thresholds(const RegulatorTuning& tuning)
{
    // Positional, so the order must match the members of RegulatorThresholds.
    return {to_levels(tuning.low_thresholds), to_levels(tuning.high_thresholds), tuning.isolated};
}

nuv_tvox_regulator_inputs block_inputs(const Block& block)
{
    // Between them, the two offsets put a full-scale signal at level 0.
    constexpr float kHeadroomOffset = db_to_level(6);
    constexpr float kDetectionOffset = 0.154004619f;
    const RegulatorParams& params = block.params.tail.regulator;
    // The parameter counts in sixteenths: 16 preserves the timbre in full, 8 by half.
    return {.timbre_preservation = static_cast<float>(params.timbre_preservation) / 16,
            .postgain = block.params.gains.postgain,
            .headroom = block.budget.tail_gain() + kHeadroomOffset,
            .overdrive = q15_steps_to_level(params.overdrive),
            .detection_offset = kDetectionOffset};
}

}  // namespace

void Regulators::init(const InstanceConfig& config)
{
    // Both start from the same resting state and point to the same shared config.
    main_ = woofer_ = make_regulator(*config.rate);
}

void Regulators::commit(const InstanceConfig&, const ParamChange& change)
{
    // Without a change in this group, the settings converted earlier stay in force.
    if (!change.touches(ParamGroup::regulator)) return;
    const RegulatorParams& params = change.now.tail.regulator;

    main_settings_.thresholds = to_thresholds(params.main);
    main_settings_.distortion_slope = q15_steps_to_level(params.distortion_slope);
    main_settings_.stress_count = params.stress_count;
    main_settings_.stress_amounts = to_levels(params.stress_amounts);
    main_settings_.sibilance_enable = params.sibilance_suppress_enable;
    main_settings_.sibilance_count = params.sibilance_count;
    // Sets from the count upwards keep older values, which is harmless because tuning_cut() reads
    // only entries below the count. The count must not exceed the size of the array.
    for (unsigned set = 0; set < params.sibilance_count; ++set) {
        main_settings_.sibilance_amounts[set] = to_levels(params.sibilance_amounts[set]);
    }
    // The woofer takes over thresholds alone. Its stress and sibilance settings keep their
    // defaults, so even in full mode it runs neither detector and forms a single group.
    woofer_settings_.thresholds = to_thresholds(params.woofer);
}

void Regulators::reset(const InstanceConfig&)
{
    NUV_TVOX_PVT_level_analysis_reset(main_);
    NUV_TVOX_PVT_level_analysis_reset(woofer_);
}

void Regulators::follow_switches(const Block& block)
{
    const RegulatorParams& params = block.params.tail.regulator;
    // The members still hold the previous block's switches here, so a reset happens once, on the
    // change from on to off. Assigning them first would hide that change.
    if (enabled_ && !params.enable) NUV_TVOX_PVT_level_analysis_reset(main_);
    if (woofer_enabled_ && !block.woofer.enable) NUV_TVOX_PVT_level_analysis_reset(woofer_);
    enabled_ = params.enable;
    woofer_enabled_ = block.woofer.enable;
    set_regulator_mode(main_, params.speaker_distortion_enable);
    set_regulator_mode(woofer_, params.speaker_distortion_enable);
}

void Regulators::process(Block& block, OutputLevels& output, LimiterGains limiter_gains)
{
    // When off, the levels, gains and meters are left untouched.
    if (!enabled_) return;

    RegulatedChannels mains;
    RegulatedChannels woofer;
    for (unsigned group = 0; group < output.levels.group_count; ++group) {
        // With the woofer switched off, its channel is regulated along with the main ones.
        const bool is_woofer = woofer_enabled_ && output.channel_of[group] == block.woofer.channel;
        RegulatedChannels& channels = is_woofer ? woofer : mains;
        channels.levels[channels.count] = &output.levels[group];
        channels.gains[channels.count] = &output.gains[group];
        channels.detector_levels[channels.count] = &output.detector_levels[group];
        ++channels.count;
    }

    const nuv_tvox_regulator_inputs inputs = block_inputs(block);
    // Runs even if the woofer is the only group; the main regulator then follows silence. Both
    // calls share the inputs, but each has its own limiter gain and meter.
    NUV_TVOX_PVT_level_analysis_process(main_, main_settings_, inputs, mains, limiter_gains.main,
                                        block.meters.regulator);
    // A silent woofer channel is not among the groups.
    if (woofer.count != 0) {
        NUV_TVOX_PVT_level_analysis_process(woofer_, woofer_settings_, inputs, woofer,
                                            limiter_gains.woofer, block.meters.woofer_regulator);
    }
}

}  // namespace nuv
