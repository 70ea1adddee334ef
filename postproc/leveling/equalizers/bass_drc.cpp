/*
 * Follows a static gain curve in each bass band, smoothed over time and shared by all output
 * groups. A commit converts the curves; each block then derives a goal from the groups' levels,
 * moves the kept gain towards it and adds the result to levels and gains.
 */
#include "postproc/leveling/equalizers/bass_drc.h"

namespace nuv {
namespace {

// The levels of a curve are in order, so a slope that is reached has some width.
float curve_gain(const BassDrcCurve& curve, float level)
{
    if (level <= curve.low_full_level) return curve.low_gain;
    if (level < curve.low_knee_level) {
        // A straight line from low_gain at low_full_level to 0 at the knee: halfway between them,
        // the gain is half of low_gain.
        return curve.low_gain / (curve.low_knee_level - curve.low_full_level) *
               (curve.low_knee_level - level);
    }
    if (level < curve.high_knee_level) return 0;
    if (level >= curve.high_full_level) return curve.high_gain;
    return curve.high_gain / (curve.high_full_level - curve.high_knee_level) *
           (level - curve.high_knee_level);
}

}  // namespace

void BassDrc::commit(const InstanceConfig& config, const ParamChange& change)
{
    if (!change.touches(ParamGroup::bass_mbdrc)) return;
    for (size_t band = 0; band < kBassDrcBands; ++band) {
        curves_[band] = NUV_TVOX_PVT_time_constants(change.now.tail.bass_drc.bands[band],
                                                    config.rate->base_rate);
    }
}

void BassDrc::process(const Block& block, OutputLevels& output)
{
    if (!block.params.tail.bass_drc.enable) return;
    // The curves count from full scale ahead of the volume control.
    const float reference = block.budget.applied + kFullScaleLevel;
    const unsigned groups = output.levels.group_count;

    for (size_t band = 0; band < kBassDrcBands; ++band) {
        const BassDrcCurve& curve = curves_[band];
        float goal = 1;
        for (unsigned group = 0; group < groups; ++group) {
            // The lowest gain wins, so the group that calls for the most reduction decides for all
            // of them.
            goal = std::min(goal, curve_gain(curve, output.levels[group][band] - reference));
        }
        float& smoothed = gains_[band];
        // A falling gain uses the attack, a rising one the release. With a keep of 0.9, a gain of
        // 0 and a goal of -0.1, one block reaches -0.01.
        const float keep = goal >= smoothed ? curve.release : curve.attack;
        smoothed = smoothed * keep + goal * (1 - keep);

        // Tested after the smoothing, so the gain of a band that is off keeps following the signal
        // and is current when the band is switched on.
        if (!curve.enable) continue;
        const float gain = clamp_level(smoothed + curve.makeup_gain);
        for (unsigned group = 0; group < groups; ++group) {
            output.levels[group][band] = clamp_level(output.levels[group][band] + gain);
            output.gains[group][band] += gain;
        }
    }
}

}  // namespace nuv
