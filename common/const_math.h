// Elementary functions for computing tables at compile time, good to about 1e-15.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <numbers>

namespace zep::ct {

inline constexpr double kPi = std::numbers::pi;

constexpr double abs(double x)
{
    return x < 0 ? -x : x;
}

constexpr double floor(double x)
{
    const auto whole = static_cast<double>(static_cast<int64_t>(x));
    return whole > x ? whole - 1 : whole;
}

// Halves go away from zero.
constexpr double round(double x)
{
    return x < 0 ? -floor(0.5 - x) : floor(x + 0.5);
}

// sin(pi * x); exact at the multiples of one half.
constexpr double sin_pi(double x)
{
    const double quadrant = round(2 * x);
    const double angle = (x - quadrant / 2) * kPi;
    const auto turn = static_cast<int64_t>(quadrant);
    const bool is_cosine = (turn & 1) != 0;
    double series = 1;
    for (int order = is_cosine ? 18 : 19; order > 1; order -= 2) {
        series = 1 - series * angle * angle / (order * (order - 1));
    }
    if (!is_cosine) series *= angle;
    return (turn & 2) != 0 ? 0 - series : series;
}

constexpr double cos_pi(double x)
{
    return sin_pi(x + 0.5);
}

constexpr double sin(double radians)
{
    return sin_pi(radians / kPi);
}

constexpr double cos(double radians)
{
    return cos_pi(radians / kPi);
}

constexpr double sqrt(double x)
{
    if (x <= 0) return 0;
    double root = std::bit_cast<double>((std::bit_cast<uint64_t>(x) >> 1) + (uint64_t{1023} << 51));
    for (int i = 0; i < 6; ++i) root = (root + x / root) / 2;
    return root;
}

constexpr double exp2(double x)
{
    if (x < -1022) return 0;
    const double whole = round(x);
    const double rest = (x - whole) * std::numbers::ln2;
    double series = 1;
    for (int order = 15; order > 0; --order) series = 1 + series * rest / order;
    return series * std::bit_cast<double>(static_cast<uint64_t>(whole + 1023) << 52);
}

// x > 0.
constexpr double log2(double x)
{
    const auto exponent =
        static_cast<int>(std::bit_cast<uint64_t>(x * std::numbers::sqrt2) >> 52) - 1023;
    const double mantissa = x / exp2(exponent);
    const double ratio = (mantissa - 1) / (mantissa + 1);
    double series = 0;
    for (int order = 23; order > 0; order -= 2) series = 1.0 / order + series * ratio * ratio;
    return exponent + 2 * ratio * series * std::numbers::log2e;
}

constexpr double exp(double x)
{
    return exp2(x * std::numbers::log2e);
}

constexpr double log(double x)
{
    return log2(x) * std::numbers::ln2;
}

constexpr double log10(double x)
{
    return log(x) * std::numbers::log10e;
}

// base >= 0.
constexpr double pow(double base, double exponent)
{
    return base == 0 ? 0 : exp2(exponent * log2(base));
}

constexpr double db_to_gain(double decibels)
{
    return pow(10, decibels / 20);
}

// The table {entry(0), ..., entry(Size - 1)}.
template <class T, size_t Size, class Entry>
constexpr std::array<T, Size> table(Entry entry)
{
    std::array<T, Size> values{};
    for (size_t i = 0; i < Size; ++i) values[i] = static_cast<T>(entry(static_cast<int>(i)));
    return values;
}

}  // namespace zep::ct
