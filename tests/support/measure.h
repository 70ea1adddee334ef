// Measurements on audio, in double precision. A NaN sample makes a result NaN, which fails any
// comparison with a limit.
#pragma once

#include <complex>
#include <cstddef>
#include <span>

namespace test {

using Samples = std::span<const float>;

// Of an amplitude ratio.
double to_db(double gain);
double from_db(double decibels);

// What follows the first `count` samples.
Samples after(Samples signal, size_t count);

double rms(Samples signal);
double peak(Samples signal);
bool all_finite(Samples signal);

// These three look at the length that both signals have.
double max_difference(Samples a, Samples b);
double correlation(Samples a, Samples b);
// RMS of actual - expected, relative to the RMS of expected.
double error_db(Samples actual, Samples expected);

struct Match {
    double gain;         // least-squares
    double residual_db;  // what the gain does not explain, relative to what it does
};

// How well `output` is a scaled copy of `input` that comes `delay` samples late. The first
// `settling` input samples are left out.
Match match(Samples output, Samples input, size_t delay, size_t settling = 0);

// The delay in 0..longest at which the two correlate most strongly.
size_t find_delay(Samples output, Samples input, size_t longest);

// Amplitude and phase of the component at `hertz`; a tone() of phase 0 has argument 0.
std::complex<double> tone_at(Samples signal, double hertz, double rate = 48000);

}  // namespace test
