/*
 * Measures how strongly and how regularly two envelopes rise together. The rising slopes of both
 * are summed into one onset curve in the scratch memory and levelled by the envelopes' mean. That
 * curve feeds two measures: the height and rate of its peaks, and the peaks and valleys of its
 * normalised autocorrelation. The scratch memory has to be cleared to kPaddedLags past the onsets
 * first, since the slopes are added to it and the correlation reads beyond the end.
 */
#include <algorithm>
#include <numeric>

#include "dsp/simd.h"
#include "postproc/leveling/content/features/measures.h"
#include "postproc/leveling/content/features/rhythm.h"

namespace nuv {
namespace {

// Lags 0 to 24 count; peaks are sought at 2 to 22, which leaves two neighbours on both sides.
constexpr size_t kMaxLags = 25;
// All lags are correlated side by side, in whole vectors.
constexpr size_t kPaddedLags = 32;
static_assert(sizeof(MiScratch) >= (kMiEnvelopeFrames + kPaddedLags) * sizeof(float));

using Correlation = std::array<float, kPaddedLags>;

// The scales that keep the onsets of an envelope of some length below 1.
struct Scales {
    float level;
    float onset;
    float peak_height;
    int strength_bits;
};

Scales scales_for(size_t length)
{
    // Level and onset combine to a net gain of 0.5 * onset / level over the summed means: 0.5 *
    // 2^-9 / 2^-5 = 1/32 here, 1/64 for the longer envelopes.
    if (length <= 48) return {0x1p-5f, 0x1p-9f, 0.5f, 7};
    if (length == kMiEnvelopeFrames) return {0x1p-8f, 0x1p-13f, 0.25f, 9};
    return {0x1p-6f, 0x1p-11f, 0.25f, 9};
}

// Adds the rising slopes of an envelope with silence at either end.
void add_onsets(std::span<const float> envelope, float* onsets)
{
    const auto rise = [](float step) { return simd::max(0.5413411f * step, 0.0f); };
    const size_t last = envelope.size() - 1;
    onsets[0] += rise(envelope[1]);
    // A central difference, so a step between two frames raises the onset at both.
    for (size_t i = 1; i < last; ++i) onsets[i] += rise(envelope[i + 1] - envelope[i - 1]);
    onsets[last] += rise(-envelope[last - 1]);
}

float sum_of(std::span<const float> values)
{
    return std::accumulate(values.begin(), values.end(), 0.0f);
}

struct OnsetPeaks {
    float strength = 0;
    float rate = 0;
};

OnsetPeaks measure_onset_peaks(std::span<const float> onsets, const Scales& scales)
{
    const auto length = static_cast<float>(onsets.size());
    const float mean = sum_of(onsets) / length;
    float count = 0;
    float heights = 0;
    for (size_t i = 2; i + 2 < onsets.size(); ++i) {
        if (onsets[i] > mean && is_peak(&onsets[i])) {
            count += 1;
            heights += onsets[i];
        }
    }
    if (count == 0) return {};
    // The added power of two keeps the logarithm's argument away from 0 for tiny peaks, and
    // strength_bits then lifts the result so that it starts near 0.
    const float height =
        scales.peak_height * heights / count + tqs::power_of_two(-scales.strength_bits);
    return {kLn2 * kMiLogScale * (static_cast<float>(scales.strength_bits) + mi_log2(height)),
            count / length};
}

// 1/16 at lag 0. Zeros must follow the onsets.
Correlation autocorrelate(std::span<const float> onsets, size_t lags)
{
    std::array<simd::f32v, kPaddedLags / simd::kLanes> sums{};
    for (const float& onset : onsets) {
        for (size_t i = 0; i < sums.size(); ++i) {
            sums[i] += onset * simd::load(&onset + i * simd::kLanes);
        }
    }
    auto correlation = simd::load<Correlation>(sums.data());
    // Lag k has just n - k overlapping pairs, so its sum is divided by that number, not by n. The
    // padding lags are left out, as the peak search stops before them.
    for (size_t lag = 0; lag < lags; ++lag) correlation[lag] *= reciprocal(onsets.size() - lag);
    // Without onsets the scale would divide by 0; the zeros returned instead hold no peak above
    // kLeastPeak.
    if (correlation[0] == 0) return {};
    const float scale = 1 / (16 * correlation[0]);
    for (float& value : correlation) value *= scale;
    return correlation;
}

// The local minima between two peaks; without any, the lowest point.
void offer_valleys(SmallestTwo& valleys, const float* peak, const float* next_peak)
{
    bool found = false;
    for (const float* value = peak + 1; value < next_peak; ++value) {
        if (!is_valley(value)) continue;
        valleys.offer(*value);
        found = true;
    }
    if (!found) valleys.offer(*std::min_element(peak + 1, next_peak));
}

struct Periodicity {
    float height;
    float clarity;
};

Periodicity measure_periodicity(const Correlation& correlation, size_t lags)
{
    // A tenth of the 1/16 at lag 0.
    constexpr float kLeastPeak = 0.00625f;
    constexpr float kLeastValley = 0x1p-13f;

    LargestTwo peaks;
    SmallestTwo valleys;
    const float* last_peak = nullptr;
    for (size_t lag = 2; lag + 2 < lags; ++lag) {
        const float* value = &correlation[lag];
        if (!(*value > kLeastPeak && is_peak(value))) continue;
        peaks.offer(*value);
        if (last_peak) offer_valleys(valleys, last_peak, value);
        last_peak = value;
    }
    const float height = peaks.mean();
    const float depth = valleys.mean();
    // A valley of 2^-12 halves the height. At 2^-13 the factor is 1, so the two cases join without
    // a step.
    return {height, depth >= kLeastValley ? height * kLeastValley / depth : height};
}

}  // namespace

std::array<float, 4> NUV_TVOX_PVT_mi_periodicity(std::span<const float> first,
                                                 std::span<const float> second, MiScratch& scratch)
{
    const size_t length = first.size();
    const Scales scales = scales_for(length);
    const std::span<float> onsets(scratch.values.data(), length);
    std::fill_n(onsets.data(), length + kPaddedLags, 0.0f);
    add_onsets(first, onsets.data());
    add_onsets(second, onsets.data());

    const float level = (sum_of(first) + sum_of(second)) * scales.level * reciprocal(length);
    // At level 0 there is nothing to divide by, and the onsets stay as they are.
    if (level > 0) {
        const float gain = 0.5f / level * scales.onset;
        for (float& onset : onsets) onset *= gain;
    }

    const size_t lags = std::min(length - 1, kMaxLags);
    const OnsetPeaks peaks = measure_onset_peaks(onsets, scales);
    const Periodicity periodicity = measure_periodicity(autocorrelate(onsets, lags), lags);
    return {peaks.strength, peaks.rate, periodicity.height, periodicity.clarity};
}

}  // namespace nuv
