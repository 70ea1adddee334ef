/*
 * Turns an object's size into what shapes its cloud: an effective size, the power by which sources
 * add, the weight of a source by distance, and the share of the sources inside the room. The last
 * two both take kReachPerSize times the effective size as the cloud's reach, and turn away a size
 * below kSmallestSize before dividing by it.
 */
#include "decoder/objects/render/panner/size_law.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "decoder/objects/render/base/fast_math.h"

namespace omc {
namespace {

constexpr float kReachPerSize = 4;

}  // namespace

float effective_size(float size)
{
    struct Knot {
        float size;
        float effective;
    };
    constexpr std::array<Knot, 5> kKnots{
        {{0, 0}, {0.2f, 0.075f}, {0.5f, 0.25f}, {0.75f, 0.45f}, {1, kLargestSize}}};

    // The clamp also ends the search, as no size then exceeds the last knot. 0.35 lies halfway
    // between 0.2 and 0.5 and gives 0.075 + 0.175 / 2 = 0.1625.
    size = std::clamp(size, 0.0f, 1.0f);
    size_t next = 1;
    while (size > kKnots[next].size) ++next;
    const Knot low = kKnots[next - 1];
    const Knot high = kKnots[next];
    return low.effective +
           (high.effective - low.effective) * (size - low.size) / (high.size - low.size);
}

AdditionLaw zep_omc_int_size_config_exp_virtual_source_addition_law(float size)
{
    // The slope meets 6 at 0.125 and comes down to 2 at kLargestSize.
    const float power = size <= 0.125f ? 6 : 6.869565f - 6.956522f * size;
    return {power, 1 / power};
}

float zep_omc_int_renderer_pow(const AdditionLaw& law, float value)
{
    // Zero has no logarithm, so silence is handled apart.
    if (value < std::numeric_limits<float>::min()) return 0;
    return zep_omc_int_hdr_P2powP(law.power * zep_omc_int_hdr_Plog2P(value));
}

float zep_omc_int_size_config_weight_along_axis(Axis axis, float source, float object, float size)
{
    constexpr float kEdgeLevel = -0.6328125f;  // in units of 160 dB
    constexpr float kOctavesPerUnit = 26.575424f;
    constexpr float kRadiansPerHeight = 1.3659099f;

    const float distance = (source - object) / kReachPerSize;
    if (size < kSmallestSize || std::abs(distance) > size) return 0;
    const float squared = (distance / size) * (distance / size);
    // At the edge the level is -0.6328125 * 160 = -101.25 dB; halfway out the fourth power leaves
    // a sixteenth of that, about -6.3 dB.
    const float weight = zep_omc_int_hdr_P2powLP(kEdgeLevel * squared * squared, kOctavesPerUnit);
    return axis == kAxisZ ? weight * std::cos(kRadiansPerHeight * source) : weight;
}

float zep_omc_int_size_panner_fade_out_sources_inside(const Position& position, PanningMode mode,
                                                      float size)
{
    constexpr float kFadeDistance = 0.2f;
    if (size < kSmallestSize) return 1;

    float distance = std::min(position.x, 1 - position.x);
    if (mode != PanningMode::line) {
        distance = std::min({distance, position.y, 1 - position.y});
        if (mode != PanningMode::floor) distance = std::min(distance, 1 - position.z);
    }
    const float reach = kReachPerSize * size;
    if (distance > reach && distance > kFadeDistance) return 1;
    // With size 0.1 the reach is 0.4, so at 0.1 from a wall this is 0.25 * 0.5 * 0.5 = 0.0625.
    return distance / reach * (distance / kFadeDistance) * (distance / kFadeDistance);
}

}  // namespace omc
