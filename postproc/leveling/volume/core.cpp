/*
 * Turns the band levels of one block into gains for each channel group. The analysis runs first
 * and brings the long-term state up to date, which the programme gain, the leveler and the
 * equalizer then read. The leveler's gains feed the equalizer, and the sum of both goes through
 * the modeler, which yields gains in level. Roll-off and broadband offsets are added last. The
 * same state must be passed in for successive blocks, after one call of the init function.
 */
#include "postproc/leveling/volume/core.h"

namespace nuv {
namespace {

using State = nuv_tvox_volume_state;
using RateParams = nuv_tvox_volume_rate_params;

void analyse(VolumeAnalysis& analysis, State& state, const RateParams& params,
             const VolumeSettings& settings, const nuv_tvox_band_levels& levels)
{
    // The sound levels come first because the steps below build on them.
    find_sound_levels(analysis, params, levels, settings.in_target);
    detect_onset(analysis, params, state.onset, settings.in_target, settings.restart);
    // These need only the sound levels. The loudness ends in a long chain of dependent steps,
    // which holds up all that comes after it: they go first, and run beside it.
    measure_skew(analysis, params, state.spectrum);
    detect_events(analysis, params, state.spectrum, settings.leveler_weight);
    // Without steering, the background state is left as it is.
    if (settings.is_steered) watch_background(state.steering, analysis, params);
    measure_loudness(analysis, params, state.group_levels);
    follow_programme(state.loudness, analysis, params.programme);
}

// On the loudness scale. The treble roll-off follows it even while the leveler is off.
float find_programme_gain(const State& state, const VolumeSettings& settings, unsigned last)
{
    // The gain is 0 without a primary curve, even if the leveler runs on the secondary one.
    // Otherwise the curve is read relative to the reference, so a programme exactly at the
    // reference loudness reads it at 0.
    if (!settings.primary_curve) return 0;
    return settings.primary_curve->gain(state.loudness.programme[last].total - kReferenceLoudness);
}

// Returns the steering weight.
float level(State& state, const RateParams& params, const VolumeSettings& settings,
            const VolumeAnalysis& analysis, float programme_gain, PerVolumeGroup<BandVector>& gains)
{
    const float weight = settings.is_steered
                             ? steering_weight(state.steering, analysis, settings.content_weight)
                             : 1;
    // The secondary curve must not be null here, which the caller checks. The steering cut grows
    // as the weight falls: a depth of 0.2 at a weight of 0.25 cuts 0.2 * 0.75 * 0.445, about 0.067
    // on the loudness scale. A weight of 1 cuts nothing.
    const LevelerSettings leveler{
        .curve = settings.primary_curve
                     ? blend_curves(*settings.primary_curve, *settings.secondary_curve,
                                    analysis.adaptation)
                     : *settings.secondary_curve,
        .time_coefs = settings.time_coefs,
        .programme_gain = programme_gain,
        .steering_cut = settings.steering_depth * (1 - weight) * kLoudnessPerLevel,
        .gain_floor = settings.gain_floor,
    };
    run_leveler(state.gains, params, leveler, analysis, state.loudness.slow, gains);
    return weight;
}

// The equalizer listens while it is off, too, so that it is ready when it is switched on.
BandVector equalize(State& state, const RateParams& params, const VolumeSettings& settings,
                    const VolumeAnalysis& analysis, float programme_gain,
                    const BandVector& leveler_gains)
{
    // The target is dereferenced even with the equalizer off, so it must point to a valid one in
    // every block.
    follow_spectrum(state.ieq, params, analysis,
                    {.target = *settings.ieq_target,
                     .is_new_target = settings.is_new_ieq_target,
                     .loudness = analysis.loudness[analysis.last].bands + leveler_gains,
                     .slow_loudness = state.loudness.slow[analysis.last].bands + programme_gain});
    return settings.ieq_enable
               ? ieq_gains(state.ieq, params, settings.ieq_amount, settings.ieq_weight)
               : 0;
}

// Whatever mutes a band keeps it muted.
BandVector combine(const BandVector& gains, const BandVector& roll_off, float offset)
{
    const BandVector total = clamp(roll_off + gains + offset, kSilenceLevel, 1);
    // The test looks at each part before the sum, because a positive offset or the other part
    // could lift a muted band back above silence.
    return select(min(gains, roll_off) <= kSilenceLevel, kSilenceLevel, total);
}

}  // namespace

void NUV_TVOX_PVT_volume_state_init(const OnsetParams& params, State& state)
{
    state = {};
    // Has to follow the reset, which would overwrite the count. A full count makes the first block
    // look as if silence had already lasted its whole length.
    state.onset.silent_blocks = params.silence_length;
}

VolumeResult NUV_TVOX_PVT_volume_core(State& state, const RateParams& params,
                                      const VolumeSettings& settings,
                                      const nuv_tvox_band_levels& levels)
{
    VolumeAnalysis analysis;
    analyse(analysis, state, params, settings, levels);

    const float target_offset = settings.out_target - settings.in_target;
    // Reads the programme loudness that analyse() has just updated, so it cannot move above that
    // call.
    const float programme_gain = find_programme_gain(state, settings, analysis.last);
    VolumeResult result;
    result.silence_reached = analysis.silence_reached;
    result.leveler_gain = target_offset;

    PerVolumeGroup<BandVector> leveler_gains;
    if (settings.secondary_curve) {
        result.steering_weight =
            level(state, params, settings, analysis, programme_gain, leveler_gains);
        // The programme gain is converted to a level before it is added: 0.1 on the loudness scale
        // becomes about 0.179. With the leveler off, the reported gain is the target offset alone.
        result.leveler_gain += kLevelPerLoudness * programme_gain;
    }
    // The equalizer follows the last group, which stands for the whole programme, and its one set
    // of gains is added to all groups below.
    const BandVector tone_gains =
        equalize(state, params, settings, analysis, programme_gain, leveler_gains[analysis.last]);

    const PlaybackGain playback =
        model_playback(settings.modeler_enable, settings.attenuation, settings.later_gain);
    const BandVector roll_off = treble_roll_off(programme_gain + playback.loudness_gain);
    for (unsigned group = 0; group < levels.group_count; ++group) {
        const BandVector gains =
            to_level_gains(state.modeler_levels[group], params, analysis.sound_levels[group],
                           analysis.reset, leveler_gains[group] + tone_gains, playback);
        // The target offset joins only here, as it is a level, while the leveler and tone gains
        // above are on the loudness scale.
        result.gains[group] = first_bands(
            combine(gains, roll_off, target_offset + playback.level_offset), params.band_count);
    }
    return result;
}

}  // namespace nuv
