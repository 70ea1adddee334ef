// The smoothers and level followers that the stages share. Each is a set of coefficients whose
// step() returns the next value of a state that the caller keeps.
#pragma once

#include "dsp/simd.h"

namespace nuv {

struct OnePole {
    float keep;  // weight of the state
    float take;  // weight of the input

    constexpr float step(float state, float input) const { return state * keep + input * take; }
};

constexpr OnePole one_pole(double keep)
{
    return {static_cast<float>(keep), static_cast<float>(1 - keep)};
}

// A one-pole with a speed of its own in each direction.
struct TwoWayPole {
    OnePole rise;
    OnePole fall;

    constexpr float step(float state, float input) const
    {
        return (state < input ? rise : fall).step(state, input);
    }
};

// Follows a level: upwards never further behind than `rise_lag`, downwards never faster than
// `fall_step` per block. Both are negative levels. With vectors for coefficients, each lane has a
// set of its own.
template <class Coefficient>
struct RiseFallFollowerOf {
    Coefficient rise_lag;
    Coefficient fall_step;
    Coefficient rise_share;
    Coefficient fall_share;

    // V is float or a SIMD vector.
    template <class V>
    ZEP_INLINE V step(V state, V input) const
    {
        const V up = simd::max(input + rise_lag, rise_share * input + (1 - rise_share) * state);
        const V down = simd::max(state + fall_step, fall_share * input + (1 - fall_share) * state);
        return input >= state ? up : down;
    }
};

using RiseFallFollower = RiseFallFollowerOf<float>;

// Follows a level with a soft-knee attack: it ignores small rises and jumps at large ones. The
// coefficients work on half the distance to the input.
struct KneeFollower {
    enum class Shape { quadratic, cubic };

    float fall_limit;  // negative
    float fall_share;
    float curvature;
    float knee;
    float jump_offset;  // negative
    Shape shape = Shape::quadratic;

    // V is float or a SIMD vector.
    template <class V>
    ZEP_INLINE V step(V state, V input) const
    {
        const V distance = input / 2 - state / 2;
        const V square = 16 * distance * distance;
        const V attack = (shape == Shape::quadratic ? square : 2 * distance * square) * curvature;
        const V rise = distance > knee ? distance + jump_offset : attack;
        const V fall = simd::max(distance * fall_share, simd::splat<V>(fall_limit));
        return state + 2 * (distance < 0 ? fall : rise);
    }
};

// The follower whose attack curve meets the jump at `knee` with the same slope.
constexpr KneeFollower knee_follower(double fall_limit, double fall_share, double knee,
                                     KneeFollower::Shape shape = KneeFollower::Shape::quadratic)
{
    const bool is_quadratic = shape == KneeFollower::Shape::quadratic;
    return {static_cast<float>(fall_limit),
            static_cast<float>(fall_share),
            static_cast<float>(is_quadratic ? 1 / (32 * knee) : 1 / (96 * knee * knee)),
            static_cast<float>(knee),
            static_cast<float>(is_quadratic ? -knee / 2 : -2 * knee / 3),
            shape};
}

}  // namespace nuv
