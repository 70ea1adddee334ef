#include "postproc/spatial/upmix/surround/steering.h"

#include "common/const_math.h"
#include "common/saturate.h"
#include "postproc/base/level.h"
#include "postproc/spatial/upmix/pair/arctangent.h"

namespace nuv {
namespace {

constexpr auto kSlowSmoothing = zep::ct::table<OnePole, kRateFamilies>([](int family) {
    constexpr double kHalfLife = 0.2;  // seconds
    const double blocks = kHalfLife * kBaseRates[static_cast<size_t>(family)] / kBaseBlockFrames;
    return one_pole(zep::ct::exp2(-1 / blocks));
});

// By onset: -2 dB without one, rising to 0 dB in steps of 1/8 dB.
constexpr int kAttenuationSteps = 16;
constexpr auto kAttenuation = zep::ct::table<float, kAttenuationSteps + 1>(
    [](int step) { return zep::ct::db_to_gain((step - kAttenuationSteps) / 8.0); });

// 0 for a block up to 3 dB above the slow power, 1 from 9 dB on.
float onset_strength(float power, float slow_power)
{
    constexpr float kPowerFloor = 1e-9f;
    constexpr float kOnsetThreshold = 0.5011872f;
    constexpr float kOnsetPerDoubling = 0.5017167f;
    const float rise = (power + kPowerFloor) / (slow_power + kPowerFloor);
    return simd::clamp(kOnsetPerDoubling * quadratic_log2(kOnsetThreshold * rise), 0, 1);
}

uint32_t direction_index(const PairStatistics& pair)
{
    float turns = approximate_turns(pair.in_phase, pair.difference);
    if (turns < 0) turns += 1;
    // Rounded to 16 bits first, where a whole turn wraps to 0.
    const uint32_t angle = zep::saturate<uint32_t>(turns * 0x1p32f) + (1u << 15);
    return angle >> (32 - kDirectionBits);
}

}  // namespace

nuv_tvox_sd_tuning surround_tuning(const RateConfig& rate)
{
    return {statistics_smoothing(rate), kSlowSmoothing[rate.family_index()]};
}

void BandTracker::follow(const PairStatistics& block, OnePole smoothing, OnePole slow_smoothing)
{
    const float strength = onset_strength(block.sum, slow_power);
    onset = strength > onset ? strength : onset * slow_smoothing.keep;
    slow_power = slow_smoothing.step(slow_power, block.sum);
    smoothed.follow(block, smoothing);
}

DirectShare direct_share(const PairStatistics& pair)
{
    constexpr float kPowerFloor = 2e-7f;  // a band that fades below it turns into ambience
    const float twice_power = 2 * (pair.sum + kPowerFloor);
    const float balance = pair.difference / twice_power;
    const float cross = pair.in_phase / twice_power;
    const float half_directionality = std::sqrt(balance * balance + cross * cross);
    return {half_directionality + balance, half_directionality - balance, cross};
}

const PanRegion& find_region(std::span<const PanRegion> regions, const PairStatistics& pair)
{
    const uint32_t direction = direction_index(pair);
    return *std::find_if(regions.begin(), regions.end() - 1,
                         [&](const PanRegion& region) { return direction < region.end; });
}

AmbienceWeights ambience_weights(float onset, float correlation, bool attenuate)
{
    // A constant-power fade, corrected for what the two matrices have in common.
    const float rest = std::sqrt(1 - onset * onset);
    float gain = 1 / std::sqrt(1 + 2 * correlation * onset * rest);
    if (attenuate) gain *= kAttenuation[static_cast<size_t>(onset * kAttenuationSteps)];
    return {rest * gain, onset * gain};
}

}  // namespace nuv
