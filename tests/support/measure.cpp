/*
 * Compares and measures float signals with sums kept in double. Nearly everything rests on one
 * inner product, which gives energies, correlations and least-squares gains. Functions that take
 * two signals cut both to the shorter length first. Silent or empty input is mostly not refused
 * but shows up as NaN or infinity in the result.
 */
#include "tests/support/measure.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace test {
namespace {

void trim_to_shorter(Samples& a, Samples& b)
{
    a = a.first(std::min(a.size(), b.size()));
    b = b.first(a.size());
}

double dot(Samples a, Samples b)
{
    trim_to_shorter(a, b);
    double sum = 0;
    // Widening one factor first makes the product double as well.
    for (size_t i = 0; i < a.size(); ++i) sum += double{a[i]} * b[i];
    return sum;
}

// Callers trim both signals beforehand, since the loop indexes expected by the length of actual.
// An error a tenth the size of the scaled signal gives -20 dB.
double relative_error_db(Samples actual, Samples expected, double gain)
{
    double energy = 0;
    for (size_t i = 0; i < actual.size(); ++i) {
        const double error = actual[i] - gain * expected[i];
        energy += error * error;
    }
    return to_db(std::sqrt(energy / (gain * gain * dot(expected, expected))));
}

// A NaN value gets in through isnan(), and then stays because no comparison with NaN is true.
double larger_or_nan(double largest, double value)
{
    return value > largest || std::isnan(value) ? value : largest;
}

}  // namespace

double to_db(double gain)
{
    return 20 * std::log10(gain);
}

double from_db(double decibels)
{
    return std::pow(10, decibels / 20);
}

Samples after(Samples signal, size_t count)
{
    return signal.subspan(std::min(count, signal.size()));
}

double rms(Samples signal)
{
    return std::sqrt(dot(signal, signal) / static_cast<double>(signal.size()));
}

double peak(Samples signal)
{
    double largest = 0;
    for (const float sample : signal) largest = larger_or_nan(largest, std::abs(sample));
    return largest;
}

bool all_finite(Samples signal)
{
    // One NaN or infinite sample is enough to make the peak so.
    return std::isfinite(peak(signal));
}

double max_difference(Samples a, Samples b)
{
    trim_to_shorter(a, b);
    // Comparing nothing gives NaN rather than a perfect 0.
    double largest = a.empty() ? NAN : 0;
    for (size_t i = 0; i < a.size(); ++i)
        largest = larger_or_nan(largest, std::abs(double{a[i]} - b[i]));
    return largest;
}

double correlation(Samples a, Samples b)
{
    trim_to_shorter(a, b);
    return dot(a, b) / std::sqrt(dot(a, a) * dot(b, b));
}

double error_db(Samples actual, Samples expected)
{
    trim_to_shorter(actual, expected);
    return relative_error_db(actual, expected, 1);
}

Match match(Samples output, Samples input, size_t delay, size_t settling)
{
    // With a delay of 10 and a settling of 5, output sample 15 is set against input sample 5.
    output = after(output, delay + settling);
    input = after(input, settling);
    trim_to_shorter(output, input);
    const double gain = dot(output, input) / dot(input, input);
    return {gain, relative_error_db(output, input, gain)};
}

size_t find_delay(Samples output, Samples input, size_t longest)
{
    size_t best = 0;
    double strongest = 0;
    for (size_t delay = 0; delay <= longest; ++delay) {
        // The absolute value also finds an inverted copy. Of equal strengths the shortest delay
        // wins, and silence gives 0.
        const double strength = std::abs(dot(after(output, delay), input));
        if (strength > strongest) {
            strongest = strength;
            best = delay;
        }
    }
    return best;
}

std::complex<double> tone_at(Samples signal, double hertz, double rate)
{
    constexpr double kTurn = 2 * std::numbers::pi;
    const auto length = static_cast<double>(signal.size());
    std::complex<double> sum;
    for (size_t i = 0; i < signal.size(); ++i) {
        const auto time = static_cast<double>(i);
        // This window averages 1, so it needs no correction in the final scaling.
        const double hann = 1 - std::cos(kTurn * (time + 0.5) / length);
        const double angle = kTurn * hertz * time / rate;
        // Against a sine of amplitude A and phase p this averages A/2 * (cos p + i sin p), hence
        // the factor 2 below.
        sum += hann * signal[i] * std::complex(std::sin(angle), std::cos(angle));
    }
    return 2.0 * sum / length;
}

}  // namespace test
