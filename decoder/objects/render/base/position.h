// A place in the room, and the constant-power law for panning between two places.
#pragma once

#include <cmath>
#include <cstdint>

#include "decoder/objects/oamd/code_tables.h"
#include "decoder/objects/oamd/quantise.h"

namespace omc {

constexpr float from_q15(int32_t value)
{
    return static_cast<float>(value) / kQ15One;
}

struct Position {
    float x = 0;  // 0 left .. 1 right
    float y = 0;  // 0 front .. 1 back
    float z = 0;  // 0 ear level .. 1 ceiling

    constexpr float operator[](Axis axis) const
    {
        return axis == kAxisX ? x : axis == kAxisY ? y : z;
    }
};

constexpr Position from_q15(const OamdPosition& position)
{
    return {from_q15(position[kAxisX]), from_q15(position[kAxisY]), from_q15(position[kAxisZ])};
}

struct PairGains {
    float first;
    float second;
};

// `fraction` runs from 0 at the first to 1 at the second. The angle is taken from the nearer end,
// which makes the law symmetric and both ends exact.
inline PairGains pan_pair(float fraction)
{
    constexpr float kQuarterTurn = 1.5707964f;
    const bool nearer_second = fraction > 0.5f;
    const float angle = (nearer_second ? 1 - fraction : fraction) * kQuarterTurn;
    const float near = std::cos(angle);
    const float far = std::sin(angle);
    return nearer_second ? PairGains{far, near} : PairGains{near, far};
}

// The same for any fraction, with the largest Q15 value counting as 1.
inline PairGains pan_pair_clamped(float fraction)
{
    if (fraction <= 0) return {1, 0};
    if (fraction >= from_q15(kQ15Max)) return {0, 1};
    return pan_pair(fraction);
}

}  // namespace omc
