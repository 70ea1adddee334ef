#include "dsp/loudness/loudness_meter.h"

#include <cmath>
#include <numbers>

namespace tqs::loudness {
namespace {

// The two stages of the K-weighting, as analogue prototypes that the bilinear transform takes to
// any rate; at 48 kHz they give the coefficients of the standard.
constexpr double kShelfFrequency = 1681.974450955533;  // Hz
constexpr double kShelfGain = 3.999843853973347;       // dB
constexpr double kShelfQ = 0.7071752369554196;
constexpr double kShelfBandShare = 0.4996667741545416;    // of the shelf's gain, at its corner
constexpr double kHighPassFrequency = 38.13547087602444;  // Hz
constexpr double kHighPassQ = 0.5003270373238773;
// The loudness of a 0 dB sine at 1 kHz in one channel is -3.01 LUFS.
constexpr double kLoudnessOffset = -0.691;
constexpr double kFullScale = 32768;

}  // namespace

void Meter::start(int sample_rate)
{
    *this = {};
    sample_rate_ = sample_rate;
    frames_per_hop_ = std::max(1, (sample_rate + kHopsPerSecond / 2) / kHopsPerSecond);

    const double shelf = std::tan(std::numbers::pi * kShelfFrequency / sample_rate);
    const double high = std::pow(10, kShelfGain / 20);
    const double band = std::pow(high, kShelfBandShare);
    const double shelf_norm = 1 + shelf / kShelfQ + shelf * shelf;
    shelf_ = {(high + band * shelf / kShelfQ + shelf * shelf) / shelf_norm,
              2 * (shelf * shelf - high) / shelf_norm,
              (high - band * shelf / kShelfQ + shelf * shelf) / shelf_norm,
              2 * (shelf * shelf - 1) / shelf_norm,
              (1 - shelf / kShelfQ + shelf * shelf) / shelf_norm};

    const double pass = std::tan(std::numbers::pi * kHighPassFrequency / sample_rate);
    const double pass_norm = 1 + pass / kHighPassQ + pass * pass;
    high_pass_ = {1, -2, 1, 2 * (pass * pass - 1) / pass_norm,
                  (1 - pass / kHighPassQ + pass * pass) / pass_norm};
}

// The two channels are independent chains, run side by side so that their recursions overlap.
void Meter::filter(const int16_t* pcm, int frames)
{
    const Biquad s = shelf_;
    const Biquad h = high_pass_;
    State s1 = shelf_first_, s2 = shelf_second_, h1 = pass_first_, h2 = pass_second_;
    State power{};
    for (int frame = 0; frame < frames; ++frame, pcm += kChannels) {
        for (int c = 0; c < kChannels; ++c) {
            const double in = pcm[c] / kFullScale;
            const double shelved = s.b0 * in + s1[c];
            s1[c] = s.b1 * in - s.a1 * shelved + s2[c];
            s2[c] = s.b2 * in - s.a2 * shelved;
            const double weighted = h.b0 * shelved + h1[c];
            h1[c] = h.b1 * shelved - h.a1 * weighted + h2[c];
            h2[c] = h.b2 * shelved - h.a2 * weighted;
            power[c] += weighted * weighted;
        }
    }
    shelf_first_ = s1, shelf_second_ = s2, pass_first_ = h1, pass_second_ = h2;
    hop_power_ += power[0] + power[1];
    hop_frames_ += frames;
}

void Meter::close_hop()
{
    hops_[next_hop_] = hop_power_;
    next_hop_ = (next_hop_ + 1) % kShortTermHops;
    hops_heard_ = std::min(hops_heard_ + 1, kShortTermHops);
    hop_power_ = 0;
    hop_frames_ = 0;
}

Windows Meter::windows() const
{
    return {loudness(kMomentaryHops), loudness(std::min(hops_heard_, kShortTermHops))};
}

// Of the last `hops` hops.
double Meter::loudness(int hops) const
{
    double power = 0;
    for (int back = 1; back <= hops; ++back)
        power += hops_[(next_hop_ - back + kShortTermHops) % kShortTermHops];
    power /= static_cast<double>(frames_per_hop_) * hops;
    return power > 0 ? kLoudnessOffset + 10 * std::log10(power) : kSilence;
}

}  // namespace tqs::loudness
