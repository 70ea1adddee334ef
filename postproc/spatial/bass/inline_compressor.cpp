/*
 * Compresses the generated harmonics of all channels with one common gain, so their balance is
 * kept. For each sample the levels are smoothed, the highest so far in the block sets a target
 * gain through a soft-knee curve, and that gain is smoothed in dB before it is applied. The levels
 * and the smoothed gain carry over from block to block.
 */
#include "postproc/spatial/bass/inline_compressor.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "dsp/cplx.h"

namespace nuv {
namespace {

constexpr float kDbPerLevel = 130;
constexpr float kDbPerDoubling = 6.0205998f;
// The inverse of kDbPerDoubling.
constexpr float kLog2GainPerDb = 0.166096404f;
constexpr float kQuietest = 1e-5f;  // -100 dB
constexpr int32_t kLevelSmoothingMs = 2;

OnePole smoother(int32_t milliseconds, const RateConfig& rate)
{
    // A slot yields kBassOversampling samples of harmonics, so this is the rate at which the
    // compressor runs.
    const float samples_per_second =
        static_cast<float>(rate.base_rate * kBassOversampling) / kBaseQmfBands;
    const float samples = static_cast<float>(milliseconds) * 0.001f * samples_per_second;
    // This is exp(-1 / samples), written as a power of two: after the given time, 1 / e of a step
    // remains.
    return one_pole(1 / fast_exp2(std::numbers::log2e_v<float> / samples));
}

float target_gain_db(const BassCompressorSettings& settings, float level)
{
    // The floor keeps the logarithm finite for silence.
    const float level_db = std::log2(std::max(level, kQuietest)) * kDbPerDoubling;
    const float excess = level_db - settings.threshold_db;
    const float half_knee = settings.knee_db / 2;
    if (std::abs(excess) < half_knee) {
        const float into_knee = excess + half_knee;
        // With a slope of -0.5 and a knee of 6 dB, the gain is -0.375 dB at the threshold and -1.5
        // dB at 3 dB above it, where it meets the straight line. A knee of 0 does not get here, so
        // the division is by a positive width.
        return settings.slope * into_knee * into_knee / (2 * settings.knee_db);
    }
    return settings.slope * std::max(excess, 0.0f);
}

}  // namespace

BassCompressorSettings bass_compressor_settings(const BassCompressorParams& params,
                                                const RateConfig& rate)
{
    // The knee and the ratio are in sixteenths: a ratio of 32 means 2:1 and a slope of -0.5 dB per
    // dB of excess. The gain falls when compression sets in and rises when it lets go, hence
    // attack for the fall and release for the rise.
    return {.enable = params.enable,
            .makeup = steps_to_level(params.makeup_gain),
            .threshold_db = steps_to_level(params.threshold) * kDbPerLevel,
            .knee_db = static_cast<float>(params.knee_width) / 16,
            .slope = 16 / static_cast<float>(params.ratio) - 1,
            .level_smoothing = smoother(kLevelSmoothingMs, rate),
            .gain_smoothing = {.rise = smoother(params.release_ms, rate),
                               .fall = smoother(params.attack_ms, rate)}};
}

void BassCompressor::process(const BassCompressorSettings& settings, float headroom_gain,
                             std::span<BassSignal> channels)
{
    BassSamples gains;
    // The highest level since the start of the block, so the target falls only within it.
    float peak = 0;
    // With no level at all the peak stays 0 and so does the target, which lets the gain recover.
    float target_db = 0;
    for (unsigned sample = 0; sample < kBassSamplesPerBlock; ++sample) {
        const float last_peak = peak;
        for (size_t channel = 0; channel < channels.size(); ++channel) {
            const tqs_cplx value{channels[channel].re[sample], channels[channel].im[sample]};
            // The headroom gain counts towards the measured level alone; the signal receives it
            // later, in the mix.
            const float magnitude = std::sqrt(tqs::power(value)) * headroom_gain;
            levels[channel] = settings.level_smoothing.step(levels[channel], magnitude);
            peak = std::max(peak, levels[channel]);
        }
        // The target depends on nothing but the peak, so the logarithm is needed only when that
        // rises.
        if (peak > last_peak) target_db = target_gain_db(settings, peak);
        gain_db = settings.gain_smoothing.step(gain_db, target_db);
        gains[sample] = settings.makeup * kDbPerLevel + gain_db;
    }
    // Converts the gains in place from dB to linear factors.
    NUV_TVOX_PVT_gain_ramp(gains.data(), gains.data(), gains.size(), kLog2GainPerDb);

    // Nothing reads the imaginary part after this.
    for (BassSignal& signal : channels) {
        for (unsigned sample = 0; sample < kBassSamplesPerBlock; ++sample) {
            signal.re[sample] *= gains[sample];
        }
    }
}

}  // namespace nuv
