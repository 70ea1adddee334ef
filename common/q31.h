// Q31, the 32-bit fixed-point form of a fraction of full scale: 2^31 stands for 1, so that a word
// holds -1 up to one step below 1.
#pragma once

#include <cmath>
#include <concepts>
#include <cstdint>

#include "common/saturate.h"

namespace zep {

inline constexpr float kQ31Scale = 0x1p31f;

// Rounded to nearest, ties to even, and saturated; NaN gives 0.
inline int32_t to_q31(float value)
{
    return saturate<int32_t>(std::nearbyint(value * kQ31Scale));
}

// Truncated towards zero and saturated; NaN gives 0.
constexpr int32_t to_q31_truncated(float value)
{
    return saturate<int32_t>(value * kQ31Scale);
}

// Exact for the words of 24 significant bits; wider ones round to the nearest float.
template <std::integral Word>
constexpr float from_q31(Word value)
{
    return static_cast<float>(value) * (1 / kQ31Scale);
}

}  // namespace zep
