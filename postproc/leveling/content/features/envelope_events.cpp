/*
 * Describes the rhythm of an envelope in ten numbers. The envelope is smoothed into the scratch
 * buffer, and a threshold of 0.6 times its mean decides where events start. Eight equal segments
 * then yield contrast, peak density and relative loudness, which are reduced with the longest
 * event intervals to means and deviations. An envelope that is too quiet gives ten zeros.
 */
#include <algorithm>
#include <numeric>

#include "postproc/leveling/content/features/history.h"
#include "postproc/leveling/content/features/measures.h"
#include "postproc/leveling/content/features/rhythm.h"

namespace nuv {
namespace {

constexpr size_t kSegments = 8;
// kMiEnvelopeFrames must be a multiple of kSegments, or the segment sums would miss the tail while
// the mean still divides by the full length.
constexpr size_t kSegmentFrames = kMiEnvelopeFrames / kSegments;
constexpr size_t kPeakReach = 2;
constexpr float kPerFrame = 1.0f / kMiEnvelopeFrames;

constexpr float kThresholdShare = 0.6f;
constexpr float kLeastThreshold = 1.0f / 256;
constexpr float kContrastFloor = 1e-7f;
constexpr float kLeastSegmentSum = 1e-5f;

using Smoothed = std::span<const float, kMiEnvelopeFrames>;
using Segment = std::span<const float, kSegmentFrames>;

// The result may be read kPeakReach values beyond either end.
Smoothed smooth(const MiEnvelope& envelope, const MiEnvelopeLead& lead, MiScratch& scratch)
{
    // The lead values go in front of index 0, where is_peak and is_valley look back from the first
    // frames. The returned span points into `scratch` and lasts only until that is overwritten.
    float* smoothed = std::copy(lead.smoothed.begin(), lead.smoothed.end(), scratch.values.data());
    smoothed[0] = 0.5f * (lead.value + envelope[0]);
    for (size_t i = 1; i < kMiEnvelopeFrames; ++i) {
        smoothed[i] = 0.5f * (envelope[i - 1] + envelope[i]);
    }
    // With the last value repeated, the final frame is neither a peak nor a valley, since both
    // need a strict difference to the next value.
    std::fill_n(smoothed + kMiEnvelopeFrames, kPeakReach, smoothed[kMiEnvelopeFrames - 1]);
    return Smoothed(smoothed, kMiEnvelopeFrames);
}

struct Events {
    float count = 0;
    float starting_height_sum = 0;
    std::array<float, kSegments> longest_intervals{};  // descending, as shares of the envelope

    // Each displaced value moves on down the list and the smallest drops out: 0.2 offered to 0.3,
    // 0.1, 0 leaves 0.3, 0.2, 0.1.
    void offer_interval(float interval)
    {
        for (float& kept : longest_intervals) {
            if (interval > kept) std::swap(interval, kept);
        }
    }
};

Events find_events(Smoothed envelope, float threshold)
{
    Events events;
    size_t last_start = 0;
    for (size_t i = 0; i < envelope.size(); ++i) {
        // An envelope that begins at or above the threshold counts as a start. For a threshold of
        // 0.5, the values 0.2, 0.6, 0.7, 0.3, 0.8 start events at 1 and 4, which gives one
        // interval of 3 frames.
        const bool starts = envelope[i] >= threshold && (i == 0 || envelope[i - 1] < threshold);
        if (!starts) continue;
        if (events.count > 0) events.offer_interval(static_cast<float>(i - last_start) * kPerFrame);
        events.count += 1;
        events.starting_height_sum += envelope[i];
        last_start = i;
    }
    return events;
}

// Peaks count only in a segment that also has a valley which is more than a pause.
float peak_density(Segment segment, float level, float threshold)
{
    constexpr size_t kLeastPeakDistance = 4;
    constexpr float kPerPeak = 0.124999985f;
    // A tenth of the envelope's mean, as the threshold is 0.6 of it.
    const float pause_level = threshold / 6;

    float peaks = 0;
    size_t earliest_peak = 0;
    bool has_valley = false;
    for (size_t i = 0; i < segment.size(); ++i) {
        // The peak tests read two values to either side of this one, so a segment must be a view
        // into the smoothed envelope and not a copy.
        const float* value = &segment[i];
        if (*value > level && i >= earliest_peak && is_peak(value)) {
            peaks += 1;
            earliest_peak = i + kLeastPeakDistance;
        }
        if (pause_level < *value && *value < level && is_valley(value)) has_valley = true;
    }
    return has_valley ? peaks * kPerPeak : 0;
}

}  // namespace

std::array<float, 10> NUV_TVOX_PVT_mi_envelope_events(const MiEnvelope& envelope,
                                                      const MiEnvelopeLead& lead,
                                                      MiScratch& scratch)
{
    const Smoothed smoothed = smooth(envelope, lead, scratch);
    const auto segment = [&](size_t i) {
        return Segment(&smoothed[i * kSegmentFrames], kSegmentFrames);
    };
    std::array<float, kSegments> sums;
    for (size_t i = 0; i < kSegments; ++i) {
        sums[i] = std::accumulate(segment(i).begin(), segment(i).end(), 0.0f);
    }

    const float mean = std::accumulate(sums.begin(), sums.end(), 0.0f) * kPerFrame;
    const float threshold = kThresholdShare * mean;
    if (threshold <= kLeastThreshold) return {};
    const Events events = find_events(smoothed, threshold);
    // Guards the division by the count below.
    if (events.count == 0) return {};

    const float largest_sum =
        std::max(*std::max_element(sums.begin(), sums.end()), kLeastSegmentSum);
    std::array<MiRow<4>, kSegments> measures;
    for (size_t i = 0; i < kSegments; ++i) {
        // A quiet segment is judged against its own mean, so that its peaks can still count.
        const float level = std::min(sums[i] / kSegmentFrames, threshold);
        // Interval i is the one of rank i, not one from segment i. The pairing has no effect,
        // because the moments are taken per column.
        measures[i] = {events.longest_intervals[i], mi_contrast(segment(i), kContrastFloor),
                       peak_density(segment(i), level, threshold), sums[i] / largest_sum};
    }
    const Moments<4> moments = plain_moments<kSegments>([&](size_t i) { return measures[i]; });

    std::array<float, 10> out{events.count * kPerFrame,
                              events.starting_height_sum / events.count / threshold};
    for (size_t i = 0; i < moments.mean.size(); ++i) {
        out[2 + 2 * i] = moments.mean[i];
        out[3 + 2 * i] = moments.deviation[i];
    }
    return out;
}

}  // namespace nuv
