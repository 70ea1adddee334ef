/*
 * Turns the detected levels of one group into a gain per band. Each update() moves the common
 * threshold by what the peak limiter did, places a soft knee per band, lowers some knees to hold
 * the spectrum's shape and reads the gains off the curves. Those gains then feed a slow mean gain,
 * are smoothed and are spread to neighbouring bands. The threshold offset, the mean gain and the
 * smoothed gains carry over between blocks, so update() is meant to run once per block.
 */
#include "postproc/leveling/regulator/gain_computer.h"

#include <algorithm>

namespace nuv {
namespace {

// The least distance from `low` to `high`. It keeps the divisor in knee_gain() away from zero, so
// whatever moves a knee has to preserve it.
constexpr float kNarrowestKnee = db_to_level(12) / 2;
constexpr PerBand<bool> kNoneIsolated{};

// The gain starts to fall at `low` and holds the level at `high` from as far above it.
struct Knees {
    BandValues low;
    BandValues high;
};

Knees place_knees(const GainComputer::Input& input, float threshold_offset)
{
    // Only a positive postgain lowers the ceiling. With the offset at 9 dB, a postgain of 6 dB
    // leaves 3 dB, while one of -6 dB leaves the full 9 dB.
    const float ceiling = threshold_offset / 2 - std::max(input.inputs.postgain, 0.0f) / 2;
    Knees knees{uniform_bands(ceiling - kNarrowestKnee), uniform_bands(ceiling)};
    if (!input.tuning) return knees;

    for (unsigned band = 0; band < input.config.band_count; ++band) {
        const float shift =
            input.inputs.overdrive / 2 - input.inputs.postgain / 2 + input.tuning_cut[band] / 2;
        const float high = input.tuning->high[band] / 2 + shift;
        // A tuned threshold counts only below the common ceiling. Otherwise the band keeps the
        // flat knees set above, and its tuned `low` is ignored too.
        if (high >= ceiling) continue;
        knees.high[band] = high;
        knees.low[band] = std::min(high - kNarrowestKnee, input.tuning->low[band] / 2 + shift);
    }
    return knees;
}

// Lowers the knees of the bands that are far from theirs, so that they are turned down along with
// those that are close and the spectrum keeps its shape.
void preserve_timbre(Knees& knees, const BandValues& slow_levels, const PerBand<bool>& isolated,
                     unsigned band_count, float amount)
{
    constexpr float kNegligible = db_to_level(0.05);
    constexpr float kLargestWeight = 0.5638341f;
    constexpr float kMeanWeight = 0.4361659f;

    BandValues overshoot;
    float least = 1;
    unsigned linked = 0;
    for (unsigned band = 0; band < band_count; ++band) {
        // How far the slow level stands above the knee; negative while the band is below it.
        overshoot[band] = slow_levels[band] / 2 - knees.high[band];
        if (isolated[band]) continue;
        least = std::min(least, overshoot[band]);
        ++linked;
    }
    if (linked == 0) return;

    float largest = 0;
    float sum = 0;
    for (unsigned band = 0; band < band_count; ++band) {
        const float above_least = overshoot[band] - least;
        // Bands this close to the least count as zero in the sum but still in `linked`. When all
        // are this close, the reference equals the least overshoot and no knee moves.
        if (isolated[band] || above_least <= kNegligible) continue;
        largest = std::max(largest, above_least);
        sum += above_least;
    }
    // The two weights add up to 1, so the reference lies between the least and the largest
    // overshoot. A band below it has its knee lowered until its overshoot equals the reference.
    // For overshoots of 0 and 0.1 the reference is 0.0564 + 0.4362 * 0.05 = 0.078: the first knee
    // drops by 0.078 and the second stays.
    const float reference =
        least + kLargestWeight * largest + kMeanWeight * sum / static_cast<float>(linked);

    for (unsigned band = 0; band < band_count; ++band) {
        const float drop = isolated[band] ? 0 : std::min(overshoot[band] - reference, 0.0f);
        const float high = knees.high[band] + drop;
        const float low = std::min(knees.low[band] + drop, high - kNarrowestKnee);
        knees.high[band] = (1 - amount) * knees.high[band] + amount * high;
        knees.low[band] = (1 - amount) * knees.low[band] + amount * low;
    }
}

float knee_gain(float level, float low, float high)
{
    if (level <= low) return 0;
    if (level >= 2 * high - low) return high - level;
    // A parabola that meets both straight parts without a step or a kink. With low -0.1 and high
    // 0, a level of 0 gives -0.025, and a level of 0.1 gives -0.1, the same as high - level.
    return (level - low) * (level - low) / (4 * (low - high));
}

}  // namespace

void GainComputer::update(const Input& input)
{
    const unsigned band_count = input.config.band_count;
    const PerBand<bool>& isolated = input.tuning ? input.tuning->isolated : kNoneIsolated;

    // Comes before the knees are placed, because they hang from the offset that this moves.
    follow_limiter(input.config.relaxation, input.limiter_gain);
    Knees knees = place_knees(input, threshold_offset_);
    preserve_timbre(knees, input.levels.slow, isolated, band_count,
                    input.tuning ? input.inputs.timbre_preservation : 1);

    BandValues gains;
    for (unsigned band = 0; band < band_count; ++band) {
        // The level already includes the mean gain of the previous block, so the knee adds just
        // the reduction that is still lacking.
        const float level = input.inputs.headroom / 2 + mean_gain_ + input.levels.fast[band] / 2;
        gains[band] = knee_gain(level, knees.low[band], knees.high[band]);
    }
    add_mean_gain(input, isolated, gains);
    smooth(input, gains);
    spread(band_count, isolated);
}

// While the peak limiter has real work to do, the thresholds come down until the regulator has
// taken it over.
void GainComputer::follow_limiter(const RelaxationConfig& config, float limiter_gain)
{
    constexpr float kToleratedLimiting = db_to_level(-1);
    constexpr float kFloor = db_to_level(-3);
    constexpr float kJustAboveFloor = db_to_level(-2.9);

    if (limiter_gain < kToleratedLimiting) {
        // Below the floor the offset goes on falling, but by a smaller share of the excess. A
        // limiter gain of -3 dB counts as 2 dB of excess.
        const float pull = threshold_offset_ <= kFloor ? config.deep_pull : config.pull;
        threshold_offset_ += (limiter_gain - kToleratedLimiting) * pull;
        return;
    }
    // The goal slides from just above the floor to the resting offset over the 1/64 level, about 2
    // dB, above the floor. At -2 dB the clearance is 0.49 and the goal about 3 dB, so recovery
    // from a deep pull starts slowly.
    const float clearance = std::clamp((threshold_offset_ - kFloor) * 64, 0.0f, 1.0f);
    const float goal = clearance * kRestingOffset + (1 - clearance) * kJustAboveFloor;
    threshold_offset_ = config.recovery.step(threshold_offset_, goal);
}

// Part of the reduction moves, slowly, into one gain that all bands share.
void GainComputer::add_mean_gain(const Input& input, const PerBand<bool>& isolated,
                                 BandValues& gains)
{
    float sum = 0;
    unsigned linked = 0;
    for (unsigned band = 0; band < input.config.band_count; ++band) {
        if (!isolated[band]) {
            sum += gains[band];
            ++linked;
        }
        // Adds the same mean gain that the knee saw; it is updated only after the loop. A lone
        // linked band 0.1 over its threshold, at full preservation, settles at -0.05 from the mean
        // gain and -0.05 from the knee, together the -0.1 it needs.
        gains[band] += mean_gain_;
    }
    const float mean = linked == 0 ? 0 : sum / static_cast<float>(linked);
    mean_gain_ = input.config.mean_gain.step(mean_gain_, input.inputs.timbre_preservation * mean);
}

// A gain that moves against its level follows at once; any other change is smoothed.
void GainComputer::smooth(const Input& input, const BandValues& gains)
{
    for (unsigned band = 0; band < input.config.band_count; ++band) {
        float& smoothed = smoothed_[band];
        // `rising` compares the new level with the fast detector before its step. A gain that
        // falls while the level falls too, as when the thresholds come down, goes through the
        // pole.
        const bool follows_level = (gains[band] < smoothed) == input.levels.rising[band];
        smoothed =
            follows_level ? gains[band] : input.config.gain_smoothing.step(smoothed, gains[band]);
    }
}

// A reduction reaches into the neighbouring bands, but is never made shallower by them.
void GainComputer::spread(unsigned band_count, const PerBand<bool>& isolated)
{
    constexpr float kNeighbourWeight = 0.333f;
    for (unsigned band = 0; band < band_count; ++band) {
        const float own = smoothed_[band];
        // Reads smoothed_ and writes gains_, so the order of the bands does not matter and the
        // spreading does not build up over the blocks. A band at 0 beside one at -0.3 gets
        // -0.0999, while the band at -0.3 keeps its own value.
        float blurred = own;
        if (!isolated[band]) {
            if (band > 0 && !isolated[band - 1]) {
                blurred += kNeighbourWeight * (smoothed_[band - 1] - own);
            }
            if (band + 1 < band_count && !isolated[band + 1]) {
                blurred += kNeighbourWeight * (smoothed_[band + 1] - own);
            }
        }
        // Doubling turns the half levels into the whole levels that callers add to the signal.
        gains_[band] = 2 * std::min(own, blurred);
    }
}

}  // namespace nuv
