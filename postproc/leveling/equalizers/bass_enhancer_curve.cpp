#include "postproc/leveling/equalizers/bass_enhancer_curve.h"

#include <algorithm>
#include <cmath>

#include "postproc/base/level.h"

namespace nuv {
namespace {

// The asymptotes run far outside -1..1, so they are handled at this fraction of their levels.
constexpr float kShrink = 1.0f / 64;

float shrunk_power_sum(float a, float b)
{
    const float louder = std::max(a, b);
    const float distance = std::abs(a - b) / kShrink;
    if (distance >= kPowerSumReach) return louder;
    return clamp_level(louder + 16 * kShrink * power_sum_excess(distance));
}

}  // namespace

// The shelf is the difference of two rounded corners: a level line meeting a falling one, once with
// the falling line raised by the boost and once without.
PerBand<float> NUV_TVOX_PVT_bass_enhancer_curve(const BassEnhancerParams& params,
                                                const RateConfig& rate)
{
    constexpr float kWidthUnit = 0.015624523f;
    const float boost = steps_to_level(params.boost) * kShrink;
    const float slope_per_octave = -0.25f * boost / (static_cast<float>(params.width) * kWidthUnit);
    const auto falling_line = [&](uint32_t hertz) {
        return slope_per_octave * quadratic_log2(static_cast<float>(hertz));
    };
    const float level_line = boost + falling_line(params.cutoff);

    PerBand<float> curve{};
    for (uint32_t band = 0; band < rate.band_count; ++band) {
        const float falling = falling_line(rate.band_centres[band]);
        curve[band] = (shrunk_power_sum(level_line, boost + falling) -
                       shrunk_power_sum(level_line, falling)) /
                      kShrink;
    }
    return curve;
}

}  // namespace nuv
