// The level unit and the fast approximations that convert between levels and linear gains.
//
// Levels and gains are floats in units of 130 dB, so that the whole audible range fits in -1..0.
#pragma once

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "common/saturate.h"
#include "dsp/fast_math.h"
#include "dsp/simd.h"

namespace nuv {

constexpr float db_to_level(double decibels)
{
    return static_cast<float>(decibels / 130);
}

inline constexpr float kSilenceLevel = -1.0f;
// 6.02 dB, a factor of two in amplitude.
inline constexpr float kLevelPerDoubling = 0.046312306f;

// The exponents of two that one level unit stands for.
inline constexpr float kLog2GainPerLevel = 21.5927734375f;
inline constexpr float kLog2PowerPerLevel = 2 * kLog2GainPerLevel;
// A slightly different rounding of kLog2GainPerLevel, with which some stages are tuned.
inline constexpr float kFineLog2GainPerLevel = 21.592533f;

// Parameters and read-back values count in steps of 1/16 dB.
inline constexpr float kStepsPerLevel = 2080;

constexpr float steps_to_level(int32_t steps)
{
    return static_cast<float>(steps) * 0.00048076923f;
}

// The same through Q15, which rounds differently; the gains and the regulator use this one.
constexpr float q15_steps_to_level(int32_t steps)
{
    return static_cast<float>(steps) * 0x1p-15f * 0.98461538f * 16;
}

// Rounds down.
inline int32_t level_to_steps(float level)
{
    return zep::saturate<int32_t>(std::floor(level * kStepsPerLevel));
}

constexpr float clamp_level(float level)
{
    return std::clamp(level, -1.0f, 1.0f);
}

// 2^x within 0.006 dB, exact at the integers, and clipped beyond the range of normal floats; log2
// from a parabola (good to 0.01) or a cubic (good to 0.002). V is float or a SIMD vector.
using tqs::cubic_log2;
using tqs::fast_exp2;
using tqs::parabolic_log2;
using tqs::quadratic_log2;
using tqs::split_float;
using tqs::SplitFloat;

// The shift, 0 to 60, that brings a magnitude below 0.5 up into 0.5..1.
inline int normalising_shift(float x)
{
    const auto biased_exponent = static_cast<int>(std::bit_cast<uint32_t>(x) >> 23 & 0xFF);
    return std::clamp(126 - biased_exponent, 0, 60);
}

// 2^(a * b).
inline float NUV_TVOX_PVT_hdr_P2powLP(float a, float b)
{
    return fast_exp2(a * b);
}

inline float level_to_gain(float level)
{
    return NUV_TVOX_PVT_hdr_P2powLP(level, kLog2GainPerLevel);
}

inline float steps_to_gain(int32_t steps)
{
    return level_to_gain(steps_to_level(steps));
}

// out[i] = 2^(scale * in[i]); may work in place.
void NUV_TVOX_PVT_gain_ramp(float* out, const float* in, size_t count, float scale);

// numerator / denominator clipped to -1..1, and 0 for a vanishing denominator.
float NUV_TVOX_PVT_ratio_clip(float numerator, float denominator);

// The weaker of two levels this far apart adds nothing to their power sum.
inline constexpr float kPowerSumReach = db_to_level(20);

// A sixteenth of what the weaker of two levels adds to the stronger, `distance` above it.
template <class V>
constexpr V power_sum_excess(V distance)
{
    return ((-0.63515127f * distance + 0.23647338f) * distance - 0.030754402f) * distance +
           0.0014472456f;
}

// The level of two uncorrelated signals together.
inline float power_sum(float a, float b)
{
    const float louder = std::max(a, b);
    const float distance = std::abs(a - b);
    if (distance >= kPowerSumReach) return louder;
    return clamp_level(louder + 16 * power_sum_excess(distance));
}

ZEP_INLINE simd::f32x4 power_sum(simd::f32x4 a, simd::f32x4 b)
{
    const simd::f32x4 louder = simd::max(a, b);
    const simd::f32x4 distance = simd::abs(a - b);
    const simd::f32x4 sum = simd::clamp(louder + 16 * power_sum_excess(distance), -1.0f, 1.0f);
    return distance >= kPowerSumReach ? louder : sum;
}

// The same over `count` levels, starting from silence.
inline float power_sum(const float* levels, size_t count)
{
    float sum = kSilenceLevel;
    for (size_t i = 0; i < count; ++i) sum = power_sum(sum, levels[i]);
    return sum;
}

}  // namespace nuv
