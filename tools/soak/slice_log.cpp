/*
 * Cuts PCM into slices, keeps the mean square of each in a ring and compares two such rings over a
 * time window. The comparison walks the twin's ring and looks each timestamp up in the other, so
 * two slices pair only when their timestamps are equal to the microsecond. Levels are summed as
 * power and become decibels only at the end.
 */
#include "tools/soak/slice_log.h"

#include <algorithm>
#include <cmath>

namespace soak {
namespace {

constexpr size_t kSliceLength = 1536;
constexpr int64_t kMicrosecondsPerSecond = 1'000'000;
// Below this mean square (-90 dB) both sides count as silent and equal.
constexpr double kSilence = 1e-9;

}  // namespace

double Comparison::differenceDb() const
{
    // Zero also stands for a window without a common slice; `slices` tells that apart from equal
    // levels.
    if (slices == 0) return 0;
    const double damaged = damagedMeanSquare / static_cast<double>(slices);
    const double twin = twinMeanSquare / static_cast<double>(slices);
    if (damaged < kSilence && twin < kSilence) return 0;
    // The floor keeps the logarithm finite when one side is silent: 1e-3 against 0 gives 10 *
    // log10(1e-3 / 1e-9) = 60 dB.
    return 10 * std::log10(std::max(damaged, kSilence) / std::max(twin, kSilence));
}

void SliceLog::add(int64_t timestampUs, std::span<const int16_t> pcm, uint32_t channels,
                   uint32_t sampleRate)
{
    if (channels == 0 || sampleRate == 0) return;
    const size_t step = kSliceLength * channels;
    for (size_t first = 0; first < pcm.size(); first += step) {
        const auto slice = pcm.subspan(first, std::min(step, pcm.size() - first));
        SliceLevel& level = mSlices[mNext];
        mNext = (mNext + 1) % kCapacity;
        // `first` counts the samples of all channels: the second slice of stereo at 48 kHz has
        // first = 3072, and 1536 * 1000000 / 48000 puts it 32000 us later.
        level = {.timestampUs = timestampUs + static_cast<int64_t>(first / channels) *
                                                  kMicrosecondsPerSecond / sampleRate,
                 .channels = channels};
        for (const int16_t sample : slice) {
            const double value = sample / 32768.0;
            level.meanSquare += value * value;
        }
        // Per sample of every channel, so that a change of layout does not read as a change of
        // level.
        level.meanSquare /= static_cast<double>(slice.size());
        mLatestUs = std::max(mLatestUs, level.timestampUs);
    }
}

const SliceLevel* SliceLog::find(int64_t timestampUs) const
{
    const auto found = std::ranges::find(mSlices, timestampUs, &SliceLevel::timestampUs);
    return found == mSlices.end() ? nullptr : &*found;
}

Comparison compare(const SliceLog& damaged, const SliceLog& twin, int64_t fromUs, int64_t toUs)
{
    Comparison comparison;
    for (const SliceLevel& level : twin.mSlices) {
        // Entries not yet filled hold timestamp -1, so a window that starts at 0 or later passes
        // them by.
        if (level.timestampUs < fromUs || level.timestampUs >= toUs) continue;
        const SliceLevel* other = damaged.find(level.timestampUs);
        if (other == nullptr) {
            ++comparison.lostSlices;
            continue;
        }
        ++comparison.slices;
        comparison.twinMeanSquare += level.meanSquare;
        comparison.damagedMeanSquare += other->meanSquare;
        comparison.channelsDiffer |= other->channels != level.channels;
    }
    return comparison;
}

}  // namespace soak
