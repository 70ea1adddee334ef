// Narrowing conversions that clip in place of wrapping.
#pragma once

#include <concepts>
#include <limits>
#include <utility>

namespace zep {

template <std::integral To, std::integral From>
constexpr To saturate(From value)
{
    using Limits = std::numeric_limits<To>;
    if (std::cmp_less(value, Limits::min())) return Limits::min();
    if (std::cmp_greater(value, Limits::max())) return Limits::max();
    return static_cast<To>(value);
}

// Truncates towards zero, and NaN gives 0: what AArch64 does, on every target.
template <std::integral To, std::floating_point From>
constexpr To saturate(From value)
{
    using Limits = std::numeric_limits<To>;
    if (value >= static_cast<From>(Limits::max())) return Limits::max();
    if (value > static_cast<From>(Limits::min())) return static_cast<To>(value);
    return value < 0 ? Limits::min() : 0;
}

}  // namespace zep
