#include "postproc/spatial/upmix/ltrt3d/steering.h"

#include <algorithm>
#include <numbers>

#include "postproc/spatial/upmix/ltrt3d/curves.h"

namespace nuv {
namespace {

constexpr float kSqrt2 = std::numbers::sqrt2_v<float>;

float power_of(PairGains gains)
{
    return tqs::power(gains.left) + tqs::power(gains.right);
}

// Of unit power. Any common phase would do; this one follows L + R for a source in front and turns
// to -j(L - R) towards the back, where the sum vanishes.
PairGains extraction_weights(Direction direction)
{
    const auto [front, left, up] = direction;
    const PairGains along_sum{{1 + front + left, -up}, {1 + front - left, up}};
    const PairGains along_difference{{up, front - left - 1}, {up, 1 - front - left}};

    const float rearness = std::clamp(-kSqrt2 * front, 0.0f, 1.0f);
    const float turn = std::numbers::pi_v<float> / 2 * rearness * rearness * (3 - 2 * rearness);
    const float cosine = std::cos(turn);
    const float sine = std::sin(turn);
    PairGains weights{along_sum.left * cosine + along_difference.left * sine,
                      along_sum.right * cosine + along_difference.right * sine};

    // In one direction, below and behind, the two cancel.
    constexpr float kCancelled = 1e-8f;
    if (power_of(weights) < kCancelled) weights = along_sum;
    const float scale = 1 / std::sqrt(power_of(weights));
    return {weights.left * scale, weights.right * scale};
}

// How much of the coherent sound counts as a source. Near the poles, where the channels are a
// quarter turn apart, it is rendered diffusely instead.
float direct_ratio(Position source)
{
    const auto [front, left, up] = source;
    constexpr float kSmallestReach = 0.38f;
    const float reach = std::max(1 - up * up, kSmallestReach);
    return std::sqrt(std::min((front * front + left * left) / reach, 1.0f));
}

}  // namespace

LtRtSteering steer_ltrt(const PairStatistics& pair)
{
    constexpr float kSilence = 1e-20f;
    const float power = pair.sum >= kSilence ? pair.sum : 1;
    const Position source{pair.in_phase / power, pair.difference / power, pair.quadrature / power};
    const float length = source.length();

    const float coherence = std::min(length, 1.0f);
    const float direct = coherence * direct_ratio(source);
    const float incoherent = 1 - coherence;
    const float coherent_diffuse = coherence - direct;

    // How far up the whole band points, and its coherent part: -1 to 1.
    constexpr float kNoCoherence = 1e-10f;
    const float lift = std::clamp(kSqrt2 * source.up, -1.0f, 1.0f);
    const float coherent_lift =
        length > kNoCoherence ? std::clamp(kSqrt2 * source.up / length, -1.0f, 1.0f) : 0;
    const float moved_up = 0.7f * coherent_lift;

    const Direction direction = direction_of(source);
    const PairGains weights = extraction_weights(direction);
    return {
        .direction = direction,
        .direct = {weights.left * direct, weights.right * direct},
        .ear_level_diffuse = diffuse_amplitude(incoherent / 3 + (1 - moved_up) * coherent_diffuse),
        .height_diffuse = diffuse_amplitude(incoherent / 3 * (1 + lift) +
                                            std::max(moved_up, 0.0f) * coherent_diffuse),
    };
}

}  // namespace nuv
