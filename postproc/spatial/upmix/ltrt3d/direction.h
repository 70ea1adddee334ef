// A direction in space, as the level and phase differences of an Lt/Rt pair encode it.
#pragma once

#include <cmath>

namespace nuv {

// A unit vector. Channels in phase point to the front, the left one alone to the left, and a left
// channel that leads by a quarter turn upwards.
struct Direction {
    float front = 1;
    float left = 0;
    float up = 0;

    float horizontal() const { return std::sqrt(front * front + left * left); }
};

// A vector too short to have a direction points to the front.
inline Direction direction_of(float front, float left, float up)
{
    constexpr float kShortestSquared = 0x1p-20f;
    const float squared = front * front + left * left + up * up;
    if (!(squared > kShortestSquared)) return {};
    const float length = std::sqrt(squared);
    return {front / length, left / length, up / length};
}

}  // namespace nuv
