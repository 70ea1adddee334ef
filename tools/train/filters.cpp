/*
 * Varies clips by resampling, filtering, echoes and level changes. Resampling blends neighbouring
 * entries of a table of sinc kernels, and low-passing is the same at step 1. The reverberation
 * sums feedback combs with add_at and restores the loudness with at_level. No state survives a
 * call, so the recursive filters start from silence.
 */
#include "tools/train/filters.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "dsp/simd.h"

namespace train {
namespace {

constexpr double kPi = std::numbers::pi;
constexpr size_t kTaps = 64;
constexpr size_t kPhases = 64;

using Kernel = std::array<float, kTaps>;

// A Blackman-windowed sinc, centred `fraction` after the middle tap.
Kernel windowed_sinc(double bandwidth, double fraction)
{
    Kernel kernel;
    for (size_t tap = 0; tap < kTaps; ++tap) {
        // Runs from -31 to 32 at fraction 0 and from -32 to 31 at fraction 1. The window is zero
        // at 32 either way, so the kernel ends without a jump.
        const double time = static_cast<double>(tap) - (kTaps / 2 - 1) - fraction;
        const double angle = 2 * kPi * time / kTaps;
        const double window = 0.42 + 0.5 * std::cos(angle) + 0.08 * std::cos(2 * angle);
        const double sinc = time == 0 ? bandwidth : std::sin(kPi * bandwidth * time) / (kPi * time);
        kernel[tap] = static_cast<float>(window * sinc);
    }
    return kernel;
}

}  // namespace

double log_uniform(double low, double high, Random& random)
{
    return low * std::pow(high / low, random.uniform(0, 1));
}

Signal resampled(const Signal& signal, double step, double bandwidth)
{
    constexpr double kUsableShare = 0.93;  // leaves room for the transition band
    // A step above 1 lowers the highest frequency that the output can hold, so the cutoff shrinks
    // to prevent aliasing: step 2 allows at most 0.465.
    bandwidth = std::min({bandwidth, kUsableShare, kUsableShare / step});
    std::vector<Kernel> kernels;
    // One kernel more than there are phases, so that the last phase also has a neighbour to blend
    // with.
    for (size_t phase = 0; phase <= kPhases; ++phase) {
        kernels.push_back(windowed_sinc(bandwidth, static_cast<double>(phase) / kPhases));
    }
    // The padding lets outputs at both ends read all 64 taps. With the offset of 31, reading from
    // padded[n] puts signal[n] under the middle tap.
    Signal padded(signal.size() + kTaps);
    add_at(padded, kTaps / 2 - 1, signal);

    Signal out(static_cast<size_t>(static_cast<double>(signal.size()) / step));
    for (size_t i = 0; i < out.size(); ++i) {
        // Counted in 64ths of an input sample: at step 1.5, output 3 gives 288, so input sample 4
        // and kernel 32, halfway to sample 5.
        const double position = static_cast<double>(i) * step * kPhases;
        const auto whole = static_cast<size_t>(position);
        const auto between = static_cast<float>(position - static_cast<double>(whole));
        const float* samples = &padded[whole / kPhases];
        const Kernel* pair = &kernels[whole % kPhases];
        simd::f32v sum{};
        for (size_t tap = 0; tap < kTaps; tap += simd::kLanes) {
            const simd::f32v early = simd::load(&pair[0][tap]);
            sum +=
                (early + between * (simd::load(&pair[1][tap]) - early)) * simd::load(samples + tap);
        }
        out[i] = simd::sum(sum);
    }
    return out;
}

Signal low_passed(const Signal& signal, double hertz, double rate)
{
    return resampled(signal, 1, 2 * hertz / rate);
}

Signal shelved(Signal signal, double hertz, double low_gain, double high_gain, double rate)
{
    // The tangent offsets the frequency warping of the discrete filter. `hertz` must stay below
    // half the rate.
    const double warped = std::tan(kPi * hertz / rate);
    const double share = warped / (1 + warped);
    double state = 0;
    for (float& sample : signal) {
        const double low = state + share * (sample - state);
        state = 2 * low - state;
        sample = static_cast<float>(low_gain * low + high_gain * (sample - low));
    }
    return signal;
}

Signal band_passed(Signal signal, double hertz, double quality, double rate)
{
    const double angle = 2 * kPi * hertz / rate;
    const double width = std::sin(angle) / (2 * quality);
    const double gain = width / (1 + width);
    const double first_pole = 2 * std::cos(angle) / (1 + width);
    const double second_pole = (width - 1) / (1 + width);
    double last = 0;
    double before_last = 0;
    for (float& sample : signal) {
        const double now = sample + first_pole * last + second_pole * before_last;
        // The difference cancels DC and half the rate, and the gain makes the peak at `hertz` 1.
        sample = static_cast<float>(gain * (now - before_last));
        before_last = last;
        last = now;
    }
    return signal;
}

Signal reverberation(const Signal& signal, double decay_seconds, double rate, Random& random)
{
    constexpr int kCombs = 6;
    Signal sum(signal.size());
    for (int comb = 0; comb < kCombs; ++comb) {
        const double seconds = random.uniform(0.011, 0.047);
        const auto delay = static_cast<size_t>(seconds * rate);
        // Each lap loses its share of 60 dB: with a 0.03 s delay and a 0.6 s decay, 3 dB on each
        // of 20 laps.
        const auto feedback = static_cast<float>(from_db(-60 * seconds / decay_seconds));
        Signal echoes(signal.size());
        for (size_t i = delay; i < signal.size(); ++i) {
            echoes[i] = signal[i - delay] + feedback * echoes[i - delay];
        }
        add_at(sum, 0, echoes, comb % 2 == 0 ? 1 : -1);
    }
    return at_level(sum, rms(signal));
}

Signal at_level(const Signal& signal, double target)
{
    const double level = rms(signal);
    return level > 0 ? test::scaled(signal, target / level) : signal;
}

void add_at(Signal& signal, size_t position, const Signal& part, double gain)
{
    // The inner minimum keeps the unsigned subtraction from wrapping when `position` is past the
    // end; the count is then 0.
    const size_t count = std::min(part.size(), signal.size() - std::min(position, signal.size()));
    for (size_t i = 0; i < count; ++i) signal[position + i] += static_cast<float>(gain) * part[i];
}

}  // namespace train
