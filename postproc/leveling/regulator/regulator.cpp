/*
 * Runs one regulator over a block: it settles the grouping of the channels, detects their common
 * levels, updates the stress and sibilance detectors if the full mode asks for them, and lets each
 * group compute its gains. The gains are then added to the channels and metered. All groups share
 * one set of detected levels and differ only in their threshold cuts. The state must come from
 * make_regulator(), since its config pointer is used without a check.
 */
#include "postproc/leveling/regulator/regulator.h"

#include <algorithm>

namespace nuv {
namespace {

using State = nuv_tvox_regulator_state;

// Takes the maximum band by band, so the result may mix several channels. Without channels it is
// silence, which lets an empty regulator keep running.
BandValues loudest(const BandValues* const* channels, unsigned count)
{
    BandValues largest = count == 0 ? uniform_bands(kSilenceLevel) : *channels[0];
    for (unsigned channel = 1; channel < count; ++channel) raise_to(largest, *channels[channel]);
    return largest;
}

void follow_configuration(State& state, const RegulatorSettings& settings, unsigned channel_count)
{
    // Clearing the detector as it is switched off keeps an old valley or reference from acting
    // when it comes back on.
    if (state.sibilance_enabled && !settings.sibilance_enable) state.sibilance = {};
    state.sibilance_enabled = settings.sibilance_enable;

    // Separate regulation needs one stress or sibilance amount per channel. Two channels with a
    // stress count of 2 make two groups; with counts of 1 they share one.
    const bool regulates_separately =
        state.is_full && channel_count >= 2 && channel_count <= kRegulatorChannels &&
        (channel_count == settings.stress_count || channel_count == settings.sibilance_count);
    const unsigned group_count = regulates_separately ? channel_count : 1;
    // State gathered under another grouping does not fit the new one, so everything that follows
    // the signal restarts. The counts are stored first and survive the reset.
    if (channel_count != state.channel_count || group_count != state.group_count) {
        state.channel_count = channel_count;
        state.group_count = group_count;
        NUV_TVOX_PVT_level_analysis_reset(state);
    }
}

void detect_levels(State& state, const BandValues& levels, float offset)
{
    DetectedLevels& detected = state.levels;
    for (unsigned band = 0; band < state.config->band_count; ++band) {
        const float level = clamp_level(levels[band] + offset);
        // Must be decided before the fast detector steps, since the step moves the value it is
        // compared with.
        detected.rising[band] = detected.fast[band] < level;
        detected.fast[band] = state.config->fast_detector.step(detected.fast[band], level);
        detected.slow[band] = state.config->slow_detector.step(detected.slow[band], level);
    }
}

float deepest_mid_reduction(const State& state)
{
    constexpr unsigned kFirstBand = 3;
    constexpr unsigned kLastBand = 10;
    // Starting from 0 keeps the result from being positive. The gains are those of the previous
    // block, because the groups are updated after the detectors.
    float deepest = 0;
    for (unsigned group = 0; group < state.group_count; ++group) {
        for (unsigned band = kFirstBand; band <= kLastBand; ++band) {
            deepest = std::min(deepest, state.groups[group].gains()[band]);
        }
    }
    return deepest;
}

void run_detectors(State& state, const RegulatorSettings& settings,
                   const RegulatedChannels& channels)
{
    // A detector that is not wanted is not stepped. These levels come without the detection offset
    // that the gain computers' levels get.
    if (settings.stress_count == 0 && !settings.sibilance_enable) return;
    const BandValues levels = loudest(channels.detector_levels.data(), channels.count);
    if (settings.stress_count != 0) {
        state.stress.update(*state.config, state.balance_scale,
                            {levels, deepest_mid_reduction(state), settings.distortion_slope,
                             settings.freeze_stress});
    }
    if (settings.sibilance_enable) state.sibilance.update(*state.config, levels);
}

// The deeper of what stress and sibilance take off each tuned threshold.
BandValues tuning_cut(const State& state, const RegulatorSettings& settings, unsigned group)
{
    constexpr unsigned kFirstSibilantBand = 11;
    // A list with one entry per group is read by group; any other falls back to its first entry.
    // With two groups, two stress amounts and one sibilance amount, both groups share the
    // sibilance amount.
    const auto entry = [&](unsigned count) { return count == state.group_count ? group : 0; };

    BandValues cut{};
    if (settings.stress_count != 0) {
        const float amount = settings.stress_amounts[entry(settings.stress_count)];
        for (unsigned band = 0; band < state.config->band_count; ++band) {
            // Relief of 1 takes nothing off, and more than 1 cannot raise a threshold. An amount
            // of 0.1 and a relief of 0.4 give -0.06.
            cut[band] = std::min(amount * (state.stress.relief()[band] - 1), 0.0f);
        }
    }
    if (settings.sibilance_enable && settings.sibilance_count != 0) {
        const auto& amounts = settings.sibilance_amounts[entry(settings.sibilance_count)];
        for (unsigned i = 0; i < kSibilanceAmounts; ++i) {
            float& band_cut = cut[kFirstSibilantBand + i];
            // The detector's value scales the amount, so a negative amount is what lowers a
            // threshold here. With -0.06 from stress and an amount of -0.08, a value of 1 gives
            // -0.08, while a value of 0.5 leaves the -0.06.
            band_cut = std::min(band_cut, amounts[i] * state.sibilance.value());
        }
    }
    return cut;
}

void add_gains(const State& state, const RegulatedChannels& channels)
{
    for (unsigned channel = 0; channel < channels.count; ++channel) {
        // With separate groups, the channel's place in the list is also its group.
        const BandValues& gains = state.groups[state.group_count > 1 ? channel : 0].gains();
        add_to(*channels.levels[channel], gains);
        add_to(*channels.gains[channel], gains);
    }
}

void report(const State& state, float headroom, RegulatorMeter& meter)
{
    meter.array_count = state.group_count;
    for (unsigned band = 0; band < state.config->band_count; ++band) {
        // Rows of groups that are not in use are left as they were.
        meter.levels[band] = level_to_steps(headroom + state.levels.fast[band]);
        for (unsigned group = 0; group < state.group_count; ++group) {
            meter.arrays[group][band] = level_to_steps(state.groups[group].gains()[band]);
        }
    }
}

}  // namespace

State make_regulator(const RateConfig& rate)
{
    State state;
    state.config = &regulator_config(rate);
    state.balance_scale = balance_scale(rate);
    return state;
}

void set_regulator_mode(State& state, bool is_full)
{
    // This is called for every block, so the detector may restart only on a real change.
    if (state.is_full != is_full) state.stress = {};
    state.is_full = is_full;
}

void NUV_TVOX_PVT_level_analysis_reset(State& state)
{
    // The config, the mode and both counts stay, so processing can go on at once.
    state.levels = {};
    state.stress = {};
    state.sibilance = {};
    state.groups = {};
}

void NUV_TVOX_PVT_level_analysis_process(State& state, const RegulatorSettings& settings,
                                         const nuv_tvox_regulator_inputs& inputs,
                                         const RegulatedChannels& channels, float limiter_gain,
                                         RegulatorMeter& meter)
{
    // The order matters. The grouping may reset the state and sets how many groups run, the
    // detectors read last block's gains before the groups replace them, and add_gains() changes
    // the very levels that detection has read.
    follow_configuration(state, settings, channels.count);
    detect_levels(state, loudest(channels.levels.data(), channels.count), inputs.detection_offset);
    if (state.is_full) run_detectors(state, settings, channels);

    const RegulatorThresholds* tuning = state.is_full ? &settings.thresholds : nullptr;
    for (unsigned group = 0; group < state.group_count; ++group) {
        const BandValues cut = tuning ? tuning_cut(state, settings, group) : BandValues{};
        state.groups[group].update(
            {*state.config, inputs, state.levels, limiter_gain, tuning, cut});
    }
    add_gains(state, channels);
    report(state, inputs.headroom, meter);
}

}  // namespace nuv
