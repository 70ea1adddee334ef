/*
 * Keeps a weighted histogram of recent loudness, fed by a ring of entries. Offered blocks compete
 * until enough steps have passed, then the winner replaces the oldest entry, whose weight leaves
 * the bins as the new one's goes in.
 */
#include "postproc/leveling/volume/loudness_histogram.h"

#include <cmath>
#include <numbers>

#include "common/ring_position.h"
#include "postproc/leveling/volume/analysis.h"

namespace nuv {

void LoudnessHistogram::offer(float loudness, float weight, float step)
{
    constexpr float kStepsPerEntry = 0.5f;
    constexpr float kWeightScale = 0.00833f;

    // Among equal weights the louder block wins.
    if (weight > best_weight_ || (weight == best_weight_ && loudness > best_loudness_)) {
        best_loudness_ = loudness;
        best_weight_ = weight;
    }
    progress_ += step;
    if (progress_ < kStepsPerEntry) return;
    // The remainder carries over, so entries keep their average pace when steps do not divide
    // evenly.
    progress_ -= kStepsPerEntry;
    enter({place_of(best_loudness_), best_weight_ * kWeightScale});
    best_weight_ = 0;
}

float LoudnessHistogram::probability(float loudness) const
{
    if (total_weight_ <= 0) return 0;
    const Place place = place_of(loudness);
    const float weight =
        place.lower_share * bins_[place.bin] + place.upper_share * bins_[place.bin + 1];
    // Rounding may leave a trace below zero in a bin that has emptied.
    return std::max(weight, 0.0f) / total_weight_;
}

LoudnessHistogram::Place LoudnessHistogram::place_of(float loudness)
{
    constexpr float kBinsPerLoudness = 140;
    const float position = (loudness - kActiveLoudness) * kBinsPerLoudness;
    // Written so that NaN also lands in the lowest bin.
    if (!(position > 0)) return {0, 1, 0};
    if (position >= kBins) return {kBins - 1, 0, 1};
    const auto bin = static_cast<size_t>(position);
    // The squares of the two shares add up to 1, so a lookup at an entry's own loudness finds its
    // full weight. Halfway between bins both shares are about 0.707, and 0.707 * 0.707 twice makes
    // 1.
    const float angle = (position - static_cast<float>(bin)) * (std::numbers::pi_v<float> / 2);
    return {bin, std::cos(angle), std::sin(angle)};
}

void LoudnessHistogram::add(const Place& place, float weight)
{
    bins_[place.bin] += place.lower_share * weight;
    bins_[place.bin + 1] += place.upper_share * weight;
    total_weight_ += weight;
}

void LoudnessHistogram::enter(const Entry& entry)
{
    Entry& slot = ring_[oldest_];
    // The stored place takes out the same shares that went in. A slot not yet used has no weight
    // and changes nothing.
    add(slot.place, -slot.weight);
    add(entry.place, entry.weight);
    slot = entry;
    oldest_ = zep::ring_next(oldest_, kMostEntries);
    if (entries_ < kMostEntries) ++entries_;
}

}  // namespace nuv
