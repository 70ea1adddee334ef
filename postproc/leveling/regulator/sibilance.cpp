/*
 * Detects sibilants from the share of the high bands in the total level. Each block updates the
 * references that the share must beat and the valley that remembers how dull the sound was before;
 * then a swell in level, a low valley and a share above its reference together set the value to 1.
 * Otherwise the value decays towards 0. Percussive onsets raise the references so that they do not
 * pass for sibilants. The state spans blocks, so update() expects them one by one and in order.
 */
#include "postproc/leveling/regulator/sibilance.h"

#include <algorithm>
#include <numeric>
#include <span>

namespace nuv {
namespace {

using Bands = std::span<const float>;

// Both ends are included.
Bands range(const BandValues& values, size_t first, size_t last)
{
    // The caller must keep `values` alive, because the span only points into it.
    return Bands(values).subspan(first, last - first + 1);
}

float mean(Bands values)
{
    return std::accumulate(values.begin(), values.end(), 0.0f) / static_cast<float>(values.size());
}

// The values weighted by their distance from the middle.
float moment(Bands values)
{
    // Four values get the distances -1.5, -0.5, 0.5 and 1.5. Equal values thus sum to 0, and a
    // rise of 1 per band to 5.
    float distance = -static_cast<float>(values.size() - 1) / 2;
    float sum = 0;
    for (const float value : values) sum += distance++ * value;
    return sum;
}

// `rise` is the change of each band over two blocks.
bool is_onset(const BandValues& rise)
{
    constexpr float kSharp = db_to_level(20);
    constexpr float kClear = db_to_level(15);
    constexpr float kSlight = db_to_level(3);

    const Bands high = range(rise, 10, 17);
    const float high_rise = mean(high);
    if (high_rise > kSharp) return true;

    const Bands low = range(rise, 0, 5);
    // A rise of 15 to 20 dB needs support: every high band must rise by more than 3 dB, and a low
    // band, bands 8 and 9 on average, or band 18 must jump as well.
    return high_rise > kClear && *std::min_element(high.begin(), high.end()) > kSlight &&
           (*std::max_element(low.begin(), low.end()) > kSharp ||
            mean(range(rise, 8, 9)) > kClear || rise[18] > kClear);
}

// The variance that a straight line through the levels leaves unexplained.
float line_residual(Bands levels)
{
    const auto count = static_cast<float>(levels.size());
    const float average = mean(levels);
    const float mean_square =
        std::inner_product(levels.begin(), levels.end(), levels.begin(), 0.0f) / count;
    const float covariance = moment(levels) / count;
    // The variance of `count` evenly spaced positions, 10 for 11 bands. Levels on a line of slope
    // s have a variance of 10 s² and a covariance of 10 s, which leaves a residual of 0.
    const float position_variance = (count * count - 1) / 12;
    return mean_square - average * average - covariance * covariance / position_variance;
}

// The loud, level and smooth spectrum of a percussive hit, which a sibilant does not have.
bool is_flat(const BandValues& levels)
{
    constexpr float kQuiet = -0.5385f;
    constexpr float kSteepestFall = -0.0615f;
    constexpr float kLargestTilt = 0.0385f;
    constexpr float kLargestResidual = 0.0018f;

    // Dividing by the sum of the squared distances, 5 for four bands and 10 for five, turns a
    // moment into a slope per band.
    const float top_tilt = 0.2f * moment(range(levels, 15, 18));
    const float middle_tilt = 0.1f * moment(range(levels, 10, 14));
    return mean(range(levels, 10, 18)) > kQuiet && top_tilt > kSteepestFall &&
           top_tilt < kLargestTilt && std::abs(middle_tilt) < kLargestTilt &&
           line_residual(range(levels, 8, 18)) < kLargestResidual;
}

// The level of the sibilant bands relative to `total`.
float high_share(const BandValues& levels, float total)
{
    constexpr float kAudible = db_to_level(-70);
    const Bands bands = range(levels, 12, 17);
    const float high = power_sum(bands.data(), bands.size());
    // Levels are logarithmic, so the difference is a power ratio. High bands below -70 dB count as
    // a fixed share of -30 dB, however quiet the total is.
    return high >= kAudible ? high - total : db_to_level(-30);
}

}  // namespace

void SibilanceDetector::update(const nuv_tvox_regulator_config& config, const BandValues& levels)
{
    constexpr float kLeastSwell = db_to_level(3);
    constexpr float kShallowestValley = db_to_level(-12);
    constexpr float kDeepValley = db_to_level(20);
    const SibilanceConfig& poles = config.sibilance;

    const float total = power_sum(levels.data(), config.band_count);
    const float share = high_share(levels, total);
    // The references and the valley are brought up to this block before the decision below reads
    // them.
    update_references(poles, levels);
    track_valley(poles, share);
    smoothed_total_ =
        (share < kDullShare ? poles.dull_tracking : poles.drift).step(smoothed_total_, total);

    // A share more than 20 dB above the valley is judged by the deep reference, which rests at
    // kDullShare; a smaller contrast has to beat the one that rests at kBrightShare.
    const float reference = share - valley_ > kDeepValley ? deep_reference_ : shallow_reference_;
    const bool is_sibilant =
        total - smoothed_total_ > kLeastSwell && valley_ < kShallowestValley && share > reference;
    // Attack is immediate, release gradual: one half-life after the last hit the value is 0.5.
    value_ = is_sibilant ? 1 : poles.release.step(value_, 0);
}

// A flat onset raises the references almost out of reach, from where they drift back.
void SibilanceDetector::update_references(const SibilanceConfig& config, const BandValues& levels)
{
    BandValues rise;
    for (size_t band = 0; band < rise.size(); ++band) {
        rise[band] = levels[band] - before_previous_[band];
    }
    // The history shifts only after `rise` has been taken, and the older block has to be
    // overwritten first.
    before_previous_ = previous_;
    previous_ = levels;

    const bool onset = is_onset(rise);
    const bool flat_onset = onset && is_flat(levels);
    // A flat block right after a shaped onset does not raise the references, since it may belong
    // to the same sound. The flag is cleared in that block, so another flat onset in the next one
    // does raise them.
    if (flat_onset && !in_shaped_onset_) {
        deep_reference_ = shallow_reference_ = db_to_level(-0.5);
    } else {
        deep_reference_ = config.drift.step(deep_reference_, kDullShare);
        shallow_reference_ = config.drift.step(shallow_reference_, kBrightShare);
    }
    in_shaped_onset_ = onset && !flat_onset;
}

void SibilanceDetector::track_valley(const SibilanceConfig& config, float high_share)
{
    // Between kDullShare and kBrightShare the state holds, so a share that wavers there does not
    // end a stretch.
    if (is_bright_) {
        if (high_share < kDullShare) {
            is_bright_ = false;
            lowest_share_ = high_share;
        }
    } else if (high_share > kBrightShare) {
        is_bright_ = true;
        // A valley that remembers a much duller time than the last dull stretch catches up.
        if (lowest_share_ < db_to_level(-11) && valley_ < db_to_level(-20) &&
            lowest_share_ - valley_ > db_to_level(5)) {
            // A valley of -28 dB after a stretch no lower than -17 dB moves to -17 dB. The cap of
            // -15 dB keeps it below the -12 dB that update() demands, and the return leaves out
            // this block's drift.
            valley_ = std::min(lowest_share_, db_to_level(-15));
            return;
        }
    } else {
        lowest_share_ = std::min(lowest_share_, high_share);
    }
    // A dull share pulls the valley quickly towards itself; otherwise it drifts slowly to
    // kDullShare, so the memory of a dull stretch fades.
    valley_ = high_share < kDullShare ? config.dull_tracking.step(valley_, high_share)
                                      : config.drift.step(valley_, kDullShare);
}

}  // namespace nuv
