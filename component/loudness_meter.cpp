#include "component/loudness_meter.h"

#include <cmath>
#include <numbers>

namespace korva {
namespace {

// The two stages of the K-weighting of ITU-R BS.1770, as analogue prototypes that the bilinear
// transform takes to any rate; at 48 kHz they give the coefficients of the standard.
constexpr double kShelfFrequency = 1681.974450955533;  // Hz
constexpr double kShelfGain = 3.999843853973347;       // dB
constexpr double kShelfQ = 0.7071752369554196;
constexpr double kHighPassFrequency = 38.13547087602444;  // Hz
constexpr double kHighPassQ = 0.5003270373238773;
// The loudness of a 0 dB sine at 1 kHz in one channel is -3.01 LUFS.
constexpr double kLoudnessOffset = -0.691;

// From the normalised form b0 + b1 z^-1 + b2 z^-2 over 1 + a1 z^-1 + a2 z^-2; the filters add
// their feedback terms.
tqs_biquad_coef biquad(double b0, double b1, double b2, double a1, double a2)
{
    return {static_cast<float>(b0), static_cast<float>(b1), static_cast<float>(b2),
            static_cast<float>(-a1 / 2), static_cast<float>(-a2)};
}

tqs_biquad_coef shelf(int sampleRate)
{
    const double k = std::tan(std::numbers::pi * kShelfFrequency / sampleRate);
    const double high = std::pow(10, kShelfGain / 20);
    const double band = std::pow(high, 0.4996667741545416);
    const double norm = 1 + k / kShelfQ + k * k;
    return biquad((high + band * k / kShelfQ + k * k) / norm, 2 * (k * k - high) / norm,
                  (high - band * k / kShelfQ + k * k) / norm, 2 * (k * k - 1) / norm,
                  (1 - k / kShelfQ + k * k) / norm);
}

tqs_biquad_coef highPass(int sampleRate)
{
    const double k = std::tan(std::numbers::pi * kHighPassFrequency / sampleRate);
    const double norm = 1 + k / kHighPassQ + k * k;
    return biquad(1, -2, 1, 2 * (k * k - 1) / norm, (1 - k / kHighPassQ + k * k) / norm);
}

}  // namespace

void LoudnessMeter::start(int sampleRate)
{
    constexpr int kHopsPerSecond = 10;
    *this = {};
    mSampleRate = sampleRate;
    mShelf = shelf(sampleRate);
    mHighPass = highPass(sampleRate);
    const int blocks = (sampleRate / kHopsPerSecond + kBlock / 2) / kBlock;
    mFramesPerHop = std::max(blocks, 1) * kBlock;
}

void LoudnessMeter::take(const int16_t* pcm, int frames)
{
    constexpr float kFullScale = 32768;
    for (int frame = 0; frame < frames; ++frame) {
        for (int channel = 0; channel < kChannels; ++channel) {
            mChannels[channel].block[mBlockFrames + frame] =
                static_cast<float>(pcm[frame * kChannels + channel]) / kFullScale;
        }
    }
    mBlockFrames += frames;
}

void LoudnessMeter::filterBlock()
{
    for (Channel& channel : mChannels) {
        float* samples = channel.block.data();
        tqs_blk_Liir2df1L_flex(samples, samples, &mShelf, &channel.shelf);
        tqs_blk_Liir2df1L_flex(samples, samples, &mHighPass, &channel.highPass);
        for (const float sample : channel.block) mHopPower += double{sample} * sample;
    }
    mBlockFrames = 0;
    mHopFrames += kBlock;
}

void LoudnessMeter::closeHop()
{
    mHops[mNextHop] = mHopPower;
    mNextHop = (mNextHop + 1) % kHopsPerWindow;
    mHopCount = std::min(mHopCount + 1, kHopsPerWindow);
    mHopPower = 0;
    mHopFrames = 0;
}

double LoudnessMeter::windowLoudness() const
{
    double power = 0;
    for (const double hop : mHops) power += hop;
    power /= double{kHopsPerWindow} * mFramesPerHop;
    return power > 0 ? kLoudnessOffset + 10 * std::log10(power) : kSilence;
}

}  // namespace korva
