/*
 * Estimates the background in each band in two ways and derives from the floor how much boost it
 * allows. AveragedFloor slows its rise by the recent spread of the levels, while MinimumFloor
 * builds on the lowest levels of four past windows and is slowed by speech. Both write to the
 * caller's floor and start from its last value, and neither lets it sink below kLowestFloor.
 * BoostCap reads only the slope and the level of the upper bands.
 */
#include "postproc/leveling/dialogue/noise_floor.h"

#include <numeric>

#include "common/ring_position.h"

namespace nuv {
namespace {

nuv_tvox_band_average average_over(std::span<BandValues> history)
{
    std::fill(history.begin(), history.end(), BandValues{});
    return {.history = history, .weight = 1 / static_cast<float>(history.size())};
}

// Of each band, the sum of the squared distances of the history's rows from `mean`, row by row.
// Two quads go side by side, which AVX holds in one register.
BandVector squared_deviations(const BandVector& mean, std::span<const BandValues> history)
{
    using Pair = simd::f32x8;
    // Five quads, for instance, would make two pairs and leave quad 4 over.
    constexpr size_t kPairs = kQuads / 2;
    constexpr size_t kPairBands = 2 * kQuadBands;
    constexpr size_t kLast = kQuads - 1;  // a quad of its own if the count is odd

    std::array<Pair, kPairs> centres;
    for (size_t pair = 0; pair < kPairs; ++pair)
        centres[pair] = simd::join(mean.quads[2 * pair], mean.quads[2 * pair + 1]);
    std::array<Pair, kPairs> pair_sums{};
    Quad last_sum{};
    for (const BandValues& past : history) {
#pragma GCC unroll 2
        for (size_t pair = 0; pair < kPairs; ++pair) {
            const Pair deviation = centres[pair] - simd::load<Pair>(&past[pair * kPairBands]);
            pair_sums[pair] = pair_sums[pair] + deviation * deviation;
        }
        if constexpr (kQuads % 2 != 0) {
            const Quad deviation = mean.quads[kLast] - simd::load<Quad>(&past[kLast * kQuadBands]);
            last_sum = last_sum + deviation * deviation;
        }
    }

    BandVector sums;
    for (size_t pair = 0; pair < kPairs; ++pair) {
        sums.quads[2 * pair] = simd::low_half(pair_sums[pair]);
        sums.quads[2 * pair + 1] = simd::high_half(pair_sums[pair]);
    }
    if constexpr (kQuads % 2 != 0) sums.quads[kLast] = last_sum;
    return sums;
}

}  // namespace

void AveragedFloor::start(const AveragedFloorTuning& tuning)
{
    // The average keeps a span into this object's own array, so it would point to the old place
    // after a move. Only the first mean_blocks rows are used.
    level_average_ = average_over({level_history_.data(), tuning.mean_blocks});
    spread_average_ = average_over({spread_history_.data(), tuning.spread_blocks});
}

void AveragedFloor::update(BandVector& floor, const BandVector& levels,
                           const AveragedFloorTuning& tuning)
{
    constexpr float kKeepScale = 2.03125f;

    const BandVector mean = NUV_TVOX_PVT_band_energy_average(level_average_, levels.values());
    const BandVector squares = squared_deviations(mean, level_average_.history);
    const BandVector spread = 0.5f * sqrt(tuning.variance_weight * squares);
    const BandVector usual_spread =
        clamp(NUV_TVOX_PVT_band_energy_average(spread_average_, spread.values()), db_to_level(0.5),
              db_to_level(1.5));

    const BandVector keep = (tuning.base_keep + usual_spread * tuning.keep_per_spread) * kKeepScale;
    // With a floor of -60 dB and a level of -70 dB the smoothed value lies in between, so min
    // picks the level and the dip is followed at once.
    floor = max(min(levels, smoothed(floor, levels, keep)), kLowestFloor);
}

BandVector MinimumFloor::estimate() const
{
    constexpr float kMinimumBias = db_to_level(4);
    BandVector lowest = minima_[0];
    BandVector total;
    for (const BandVector& minimum : minima_) {
        lowest = min(lowest, minimum);
        total = total + minimum;
    }
    // Half the lowest minimum and half their mean: -60, -56, -52 and -56 dB give -58 dB, and the
    // bias makes it -54 dB.
    return min(0.5f * lowest + 0.5f / kWindows * total + kMinimumBias, 0);
}

void MinimumFloor::update(BandVector& floor, const BandVector& levels, float speech,
                          const MinimumFloorTuning& tuning)
{
    running_minimum_ = min(running_minimum_, levels);

    // A level below the floor is the new floor; 1 dB above it, only the minima count.
    BandVector goal = estimate();
    BandVector keep = tuning.keep;
    // Until four windows are complete, the unfilled minima stand at 0 dB and neither the current
    // level nor speech has a say. After that, from 1 dB above the floor, speech itself is the
    // keep: 1 holds the floor still, 0 puts it on the estimate at once.
    if (is_warm_) {
        const BandVector above = clamp((levels - floor) * (1 / db_to_level(1)), 0, 1);
        goal = smoothed(goal, levels, above);
        keep = smoothed(speech, keep, above);
    }
    floor = max(goal + keep * (floor - goal), kLowestFloor);

    if (++window_position_ < tuning.window_blocks) return;
    window_position_ = 0;
    minima_[window_] = running_minimum_;
    // Higher than the levels, so the next block sets the minimum afresh.
    running_minimum_ = 1;
    window_ = zep::ring_next(window_, kWindows);
    if (window_ == 0) is_warm_ = true;
}

float BoostCap::update(const BandVector& floor, unsigned band_count)
{
    constexpr float kKeep = 0.98999023f;
    constexpr float kTake = 0.010009766f;
    // A least-squares line through ten bands. They add up to 0, so the mean level does not count.
    constexpr std::array kSlopeWeights{-0.0545349f, -0.0424194f, -0.030304f, -0.0181885f,
                                       -0.006073f,  0.006073f,   0.0181885f, 0.030304f,
                                       0.0424194f,  0.0545349f};
    constexpr int kTopBands = 7;
    constexpr float kTopBandWeight = 0.14285278f;

    // The last band is left out of both.
    const BandValues levels = floor.values();
    // Points at the last band. The line fit reads the ten bands before it, so band_count must be
    // at least 11.
    const float* end = &levels[band_count - 1];
    slope_ = kKeep * slope_ + kTake * std::inner_product(end - kSlopeWeights.size(), end,
                                                         kSlopeWeights.begin(), 0.0f);
    top_level_ =
        kKeep * top_level_ + kTake * kTopBandWeight * std::accumulate(end - kTopBands, end, 0.0f);

    const float dullness = 0.5f - slope_ / db_to_level(5);
    const float quietness = (db_to_level(-70) - top_level_) / db_to_level(15);
    // Either a dull or a quiet background is enough to avoid the cut. A flat floor at -55 dB has a
    // dullness of 0.5 and a quietness of -1, so hiss is 0.5 and the cap about 15 dB, midway
    // between its limits of 10 and 20 dB.
    const float hiss = 1 - std::clamp(std::max(dullness, quietness), 0.0f, 1.0f);
    return db_to_level(20) - hiss * 0.076934814f;
}

}  // namespace nuv
