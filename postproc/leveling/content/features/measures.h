// The small measures that the features share: logarithm, contrast and peak picking.
#pragma once

#include <functional>
#include <span>
#include <utility>

#include "common/const_math.h"
#include "dsp/fast_math.h"
#include "dsp/primitives/elementwise.h"
#include "postproc/base/level.h"

namespace nuv {

inline constexpr float kLn2 = 0.6931472f;
// Natural logarithms are stored in this scale, which keeps them below 1.
inline constexpr float kMiLogScale = 1.0f / 32;

// Entry i is 1 / (i + 1).
inline constexpr auto tqs_recip = zep::ct::table<float, 256>([](int i) { return 1.0 / (i + 1); });

constexpr float reciprocal(size_t count)
{
    return tqs_recip[count - 1];
}

// (log2(x) + 10) / 64 from a cubic, for x up to 1 only. Values below 2^-60 count as 2^-60.
inline float mi_log2q(float x)
{
    constexpr int kDeepestShift = 60;
    const int shift = normalising_shift(x);
    if (shift == kDeepestShift) return -0.78125f;
    const float mantissa = x * tqs::power_of_two(shift);
    return 0.15625f -
           (static_cast<float>(shift) * 0.015625f + 0.125f * tqs::negative_eighth_log2(mantissa));
}

// log2(x) for x up to 2^bits.
inline float mi_log2(float x, int bits = 0)
{
    return 64 * mi_log2q(x * tqs::power_of_two(-bits)) + static_cast<float>(bits - 10);
}

// The logarithm of the ratio between the values in the top fifth of the range and those in the
// bottom fifth, each raised by `floor`. It is 0 unless the range exceeds `least_range`.
float mi_contrast(std::span<const float> values, float floor, float least_range = 0);

// Whether *x stands out from two neighbours on either side. Of a plateau the last value does.
inline bool is_peak(const float* x)
{
    return x[0] >= x[-1] && x[0] > x[1] && x[0] >= x[-2] && x[0] > x[2];
}

inline bool is_valley(const float* x)
{
    return x[0] <= x[-1] && x[0] < x[1] && x[0] <= x[-2] && x[0] < x[2];
}

// The two first values of a series in the order of `Precedes`.
template <class Precedes>
class LeadingPair {
public:
    void offer(float value)
    {
        if (count_ == 0 || Precedes{}(value, first_)) std::swap(value, first_);
        if (count_ == 1 || (count_ > 1 && Precedes{}(value, second_))) second_ = value;
        ++count_;
    }

    float sum() const { return first_ + second_; }
    // 0 for an empty series.
    float mean() const { return count_ > 1 ? 0.5f * sum() : first_; }

private:
    float first_ = 0;
    float second_ = 0;
    unsigned count_ = 0;
};

using LargestTwo = LeadingPair<std::greater<>>;
using SmallestTwo = LeadingPair<std::less<>>;

}  // namespace nuv
