#include "dsp/loudness/loudness_meter.h"

#include <cmath>
#include <numbers>

#include "dsp/simd.h"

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
// The filters run on the samples as they are; their power is brought to full scale 1 once a hop.
constexpr double kFullScalePower = 32768.0 * 32768.0;

// The normalised form b0 + b1 z^-1 + b2 z^-2 over 1 + a1 z^-1 + a2 z^-2.
struct Biquad {
    double b0, b1, b2, a1, a2;
};

Meter::Stage both_channels(const Biquad& stage)
{
    const auto both = [](double value) { return Meter::Pair{value, value}; };
    return {both(stage.b0), both(stage.b1), both(stage.b2), both(-stage.a1), both(-stage.a2)};
}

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
    const Biquad shelf_stage{(high + band * shelf / kShelfQ + shelf * shelf) / shelf_norm,
                             2 * (shelf * shelf - high) / shelf_norm,
                             (high - band * shelf / kShelfQ + shelf * shelf) / shelf_norm,
                             2 * (shelf * shelf - 1) / shelf_norm,
                             (1 - shelf / kShelfQ + shelf * shelf) / shelf_norm};

    const double pass = std::tan(std::numbers::pi * kHighPassFrequency / sample_rate);
    const double pass_norm = 1 + pass / kHighPassQ + pass * pass;
    const Biquad pass_stage{1, -2, 1, 2 * (pass * pass - 1) / pass_norm,
                            (1 - pass / kHighPassQ + pass * pass) / pass_norm};
    shelf_ = both_channels(shelf_stage);
    high_pass_ = both_channels(pass_stage);
}

namespace {

// a * b + c in both lanes, rounded once, in one instruction.
ZEP_INLINE Meter::Pair fused(Meter::Pair a, Meter::Pair b, Meter::Pair c)
{
    return simd::fma(a, b, c);
}

// One stage in direct form I, as a chain of multiply-adds in which the output of the frame before
// waits for one of them and that of the frame before it for two: the loop runs at the pace of one
// multiply-add a frame, not of the whole chain.
ZEP_INLINE Meter::Pair step(const Meter::Stage& k, Meter::Pair in, const Meter::Pair (&past)[4])
{
    const Meter::Pair feed = fused(k.b0, in, fused(k.b1, past[0], k.b2 * past[1]));
    return fused(k.minus_a1, past[2], fused(k.minus_a2, past[3], feed));
}

}  // namespace

// The two channels are independent chains, which run as the two lanes of one.
void Meter::filter(const int16_t* pcm, int frames)
{
    const Stage shelf = shelf_;
    const Stage high_pass = high_pass_;
    Pair in1 = in1_, in2 = in2_, shelved1 = shelved1_, shelved2 = shelved2_;
    Pair weighted1 = weighted1_, weighted2 = weighted2_;
    Pair power{};
    for (int frame = 0; frame < frames; ++frame, pcm += kChannels) {
        const Pair in{static_cast<double>(pcm[0]), static_cast<double>(pcm[1])};
        const Pair shelved = step(shelf, in, {in1, in2, shelved1, shelved2});
        // The high-pass takes the shelf's past outputs as its past inputs.
        const Pair weighted = step(high_pass, shelved, {shelved1, shelved2, weighted1, weighted2});
        power = fused(weighted, weighted, power);
        in2 = in1, in1 = in;
        shelved2 = shelved1, shelved1 = shelved;
        weighted2 = weighted1, weighted1 = weighted;
    }
    in1_ = in1, in2_ = in2, shelved1_ = shelved1, shelved2_ = shelved2;
    weighted1_ = weighted1, weighted2_ = weighted2;
    hop_power_ += power[0] + power[1];
    hop_frames_ += frames;
}

void Meter::close_hop()
{
    hops_[next_hop_] = hop_power_ / kFullScalePower;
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
