// The head from which every virtualizer filter is derived: a rigid sphere with a first-order shadow
// at each ear and Woodworth's delay between them, plus a colouring of our own for the outer ear.
// Frequencies are in cycles per sample unless they are called hertz.
#pragma once

#include "common/const_math.h"
#include "postproc/base/rate_config.h"
#include "zepdec/dsp/types.h"

namespace nuv {

inline constexpr std::array<double, kHybridBands> nuv_tvox_bin_centre_frequencies =
    zep::ct::table<double, kHybridBands>(
        [](size_t bin) { return 1.0 * kHybridBandPositions[bin] / kHybridPositionScale; });

}  // namespace nuv

namespace nuv::head {

struct Complex {
    double re = 0;
    double im = 0;

    constexpr Complex operator+(Complex other) const { return {re + other.re, im + other.im}; }
    constexpr Complex operator-(Complex other) const { return {re - other.re, im - other.im}; }
    constexpr Complex operator*(double gain) const { return {re * gain, im * gain}; }
    constexpr Complex operator*(Complex other) const
    {
        return {re * other.re - im * other.im, re * other.im + im * other.re};
    }
    constexpr Complex conj() const { return {re, -im}; }
    constexpr double power() const { return re * re + im * im; }
    constexpr double magnitude() const { return zep::ct::sqrt(power()); }
    constexpr tqs_cplx rounded() const { return {static_cast<float>(re), static_cast<float>(im)}; }
};

// The first column of a symmetric 2 x 2 matrix: to the same side and to the other one.
struct Paths {
    Complex direct;
    Complex cross;

    constexpr Paths operator*(Complex gain) const { return {direct * gain, cross * gain}; }
    constexpr double power() const { return direct.power() + cross.power(); }
    constexpr Paths at_unit_power() const { return *this * Complex{1 / zep::ct::sqrt(power())}; }
};

inline constexpr double kRadius = 0.09;       // m
inline constexpr double kSpeedOfSound = 343;  // m/s

// Above this bin, near 2.6 kHz, hearing goes by level rather than by phase, and a band is too wide
// for one phase to stand for the delay between the ears.
inline constexpr unsigned kPhaseBins = 20;

constexpr double radians(double degrees)
{
    return degrees * zep::ct::kPi / 180;
}

constexpr Complex delay_factor(double samples, double frequency)
{
    return {zep::ct::cos_pi(2 * samples * frequency), -zep::ct::sin_pi(2 * samples * frequency)};
}

// Without the delay, and without the pole that all directions and both ears have in common.
// `lateral_sine` is 1 for a source that faces the ear called direct.
constexpr Paths shadows(double rate, double lateral_sine, double frequency)
{
    const double corner = kSpeedOfSound / (4 * kRadius * rate);
    const Complex one_sample = delay_factor(1, frequency);
    const auto ear = [&](double exposure) {
        return Complex{corner + exposure / 4} + one_sample * (corner - exposure / 4);
    };
    return {ear(1 + lateral_sine), ear(1 - lateral_sine)};
}

// In samples, for a source `lateral` radians from the median plane.
constexpr double interaural_delay(double rate, double lateral)
{
    return rate * kRadius / kSpeedOfSound * (lateral + zep::ct::sin(lateral));
}

// From a source 0 to pi/2 from the median plane to the near and to the far ear.
constexpr Paths ear_paths(double rate, double lateral, double frequency)
{
    const Paths shadow = shadows(rate, zep::ct::sin(lateral), frequency);
    return {shadow.direct, shadow.cross * delay_factor(interaural_delay(rate, lateral), frequency)};
}

// A unit vector, in the precision of the filter designs.
struct Direction {
    double front;
    double left;
    double up;
};

// `lateral` radians to the left of the median plane, and `polar` radians around the axis through
// the ears: 0 in front, pi/2 above, pi behind.
constexpr Direction direction(double lateral, double polar)
{
    const double radius = zep::ct::cos(lateral);
    return {radius * zep::ct::cos(polar), zep::ct::sin(lateral), radius * zep::ct::sin(polar)};
}

// The outer ear, in dB and flat straight ahead. It shades the treble of a source behind, which
// gains a little at 1 kHz; height is a peak at 8 kHz with a dip above it.
constexpr double colouring_db(Direction source, double hertz)
{
    const auto bell = [hertz](double centre, double octaves) {
        const double distance = zep::ct::log2(hertz / centre) / octaves;
        return zep::ct::exp(-distance * distance / 2);
    };
    const double treble = hertz * hertz / (hertz * hertz + 3500.0 * 3500);
    const double behind = (1 - source.front) / 2;
    return behind * (1.5 * bell(1000, 0.6) - 5 * treble) +
           source.up * (5 * bell(8000, 0.35) - 3 * bell(12500, 0.25));
}

struct EarGains {
    double left;
    double right;
};

// Magnitudes for headphones. But for the colouring the two ears together have unit power, so that
// a source is as loud wherever it is.
constexpr EarGains ear_gains(double rate, Direction source, double frequency)
{
    const Paths shadow = shadows(rate, source.left, frequency).at_unit_power();
    const double colour = zep::ct::db_to_gain(colouring_db(source, frequency * rate));
    return {shadow.direct.magnitude() * colour, shadow.cross.magnitude() * colour};
}

}  // namespace nuv::head
