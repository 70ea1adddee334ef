#include "tools/host/client/stream_span.h"

#include <algorithm>
#include <cmath>

#include "zepdec/component.h"

namespace host {
namespace {

// The decoder's delay, and so the timestamps, count from the source of the stream's transforms,
// while a decoded stream begins with the overlap of its first block: its samples start that much
// before the time of its first slice.
constexpr int64_t kFirstBlockOverlap = 256;

int64_t samplesIn(int64_t durationUs, uint32_t sampleRate)
{
    return std::llround(static_cast<double>(durationUs) * sampleRate / 1e6);
}

}  // namespace

void StreamSpan::begin(const FinishedWork& firstOutput)
{
    const int64_t rate = std::max(firstOutput.format.sampleRate, 1u);
    mBeginUs = firstOutput.timestampUs + kZepdecComponentDelay * 1'000'000 / rate;
}

std::span<const int16_t> StreamSpan::within(const FinishedWork& work) const
{
    if (!mBeginUs) return {};
    const uint32_t channels = std::max(work.format.channelCount, 1u);
    const uint32_t rate = work.format.sampleRate;
    const auto frames = static_cast<int64_t>(work.pcm().size() / channels);
    // Where the work's first sample lies in the stream.
    const int64_t first = samplesIn(work.timestampUs - *mBeginUs, rate) + kFirstBlockOverlap;
    const int64_t begin = std::clamp<int64_t>(-first, 0, frames);
    const int64_t end =
        mEndUs ? std::clamp<int64_t>(samplesIn(*mEndUs - *mBeginUs, rate) - first, begin, frames)
               : frames;
    return work.pcm().subspan(begin * channels, (end - begin) * channels);
}

}  // namespace host
