// What the virtualizer tests share: the rates, and a head that owes nothing to the product's.
#pragma once

#include <complex>
#include <numbers>

#include "postproc/base/rate_config.h"
#include "zepdec/dsp/types.h"

namespace test {

using Complex = std::complex<double>;

inline Complex widen(tqs_cplx value)
{
    return {value.re, value.im};
}

inline const nuv::RateConfig& rate_config(uint32_t rate = 48000)
{
    return *nuv::find_rate_config(rate, 0);
}

inline double bin_hertz(unsigned bin, double rate = 48000)
{
    return nuv::kHybridBandPositions[bin] * rate / 1024;
}

// Far ear over near ear for a sphere of 9 cm: the shelves of Brown and Duda's structural model
// under the bilinear transform, and Woodworth's delay.
inline Complex far_over_near(double degrees, double hertz, double rate = 48000)
{
    using std::numbers::pi;
    constexpr double kSecondsPerRadian = 0.09 / 343;
    const double angle = degrees * pi / 180;
    const Complex warped(0, rate * std::tan(pi * hertz / rate) * kSecondsPerRadian);
    return (1.0 + (1 - std::sin(angle)) * warped) / (1.0 + (1 + std::sin(angle)) * warped) *
           std::polar(1.0, -2 * pi * hertz * kSecondsPerRadian * (angle + std::sin(angle)));
}

// What a signal on the left input becomes at the right ear, over what it becomes at the left.
inline Complex ear_ratio(tqs_cplx direct, tqs_cplx cross, Complex speaker_far_over_near)
{
    return (widen(direct) * speaker_far_over_near + widen(cross)) /
           (widen(direct) + widen(cross) * speaker_far_over_near);
}

}  // namespace test
