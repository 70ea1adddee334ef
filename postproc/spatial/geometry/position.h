// Places and directions around the listener.
#pragma once

#include <cmath>

namespace nuv {

struct Position {
    float front;
    float left;
    float up;

    float horizontal() const { return std::sqrt(front * front + left * left); }
    float length() const { return std::sqrt(front * front + left * left + up * up); }
};

// A position of length 1.
using Direction = Position;

// A position too near the listener to have a direction counts as straight ahead.
inline Direction direction_of(Position position)
{
    constexpr float kShortest = 0x1p-10f;
    const float length = position.length();
    if (!(length > kShortest)) return {1, 0, 0};
    return {position.front / length, position.left / length, position.up / length};
}

}  // namespace nuv
