/*
 * Gathers what a block's stages did to each band and turns it into a meter reading. The show
 * functions add gains and levels to sums held in the block, and update_visualiser reads those
 * sums, so it has to run after them. Gains add up as whole steps, while levels stay exact until
 * they have been smoothed.
 */
#include "postproc/leveling/bands/visualiser.h"

#include "postproc/base/follower.h"

namespace nuv {
namespace {

constexpr std::array<RiseFallFollower, kRateFamilies> kBallistics{{
    {-0.0882386044f, -0.0024699897f, 0.28316763f, 0.0362576507f},
    {-0.0855154395f, -0.0026884242f, 0.293475121f, 0.0394016467f},
    {-0.0753011107f, -0.00370498467f, 0.331646681f, 0.0539012142f},
}};

// A full-scale signal is shown at the top of the range.
constexpr float kFullScaleReading = db_to_level(36);

PerBand<int32_t> to_steps(const BandVector& levels, StepRounding rounding)
{
    // The bounds keep the integer conversion below in range, even for an infinite level.
    const BandVector exact = clamp(levels * kStepsPerLevel, INT16_MIN, INT16_MAX);
    PerBand<int32_t> steps;
    for (size_t i = 0; i < kQuads; ++i) {
        auto whole = simd::convert<simd::i32x4>(exact.quads[i]);
        if (rounding == StepRounding::down) {
            // The conversion cuts off the fraction, which lifts negative values: -2.5 becomes -2,
            // and the mask takes it on to -3.
            whole += simd::convert<Quad>(whole) > exact.quads[i];  // true is -1
        }
        simd::store(&steps[i * kQuadBands], whole);
    }
    return steps;
}

PerBand<int32_t> limited(PerBand<int32_t> steps)
{
    for (int32_t& value : steps) value = std::clamp(value, kLowestReading, kHighestReading);
    return steps;
}

}  // namespace

void show_gains(Block& block, const BandVector& gains, StepRounding rounding)
{
    const PerBand<int32_t> steps = to_steps(gains, rounding);
    // Rounding comes before adding, so two stages of -0.5 steps each, rounded down, report -2 and
    // not -1.
    for (size_t band = 0; band < steps.size(); ++band) block.visualiser.gains[band] += steps[band];
}

void show_budget(Block& block)
{
    const GainBudget& budget = block.budget;
    const float calibration = budget.boost - budget.volmax_boost;
    // Ahead of the virtualizers, the volume block has shown the attenuation as part of its gains.
    const bool is_attenuation_shown = block.plan.volume_mode == VolumeMode::early;
    // With the attenuation already shown, only a net boost is left to add; a negative total counts
    // as 0.
    const float unshown = is_attenuation_shown ? std::max(budget.total, 0.0f) : budget.total;
    show_gains(block, unshown - calibration, StepRounding::down);
    const float offset = (budget.remaining + kFullScaleReading) - (calibration + kFullScaleLevel);
    add_to(block.visualiser.levels, uniform_bands(offset));
}

void show_levels(Block& block, const nuv_tvox_band_levels& levels)
{
    BandVector together = kSilenceLevel;
    for (unsigned group = 0; group < levels.group_count; ++group) {
        together = band_power_sum(together, levels[group]);
    }
    add_to(block.visualiser.levels, together.values());
}

void update_visualiser(Block& block)
{
    VisualiserMeter& meter = block.meters.visualiser;
    BandVector levels = meter.exact_levels;
    follow(levels, block.visualiser.levels, kBallistics[block.rate.family_index()]);
    // The unrounded levels carry over to the next block, so that rounding does not feed back into
    // the smoothing.
    meter.exact_levels = levels.values();
    meter.levels = limited(to_steps(levels, StepRounding::down));
    meter.gains = limited(block.visualiser.gains);
}

}  // namespace nuv
