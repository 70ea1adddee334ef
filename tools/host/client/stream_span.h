// Which of the component's samples belong to the stream, by their timestamps.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "tools/host/client/codec.h"

namespace host {

// The component plays the stream late by its decoding delay, which its timestamps give, and after
// the stream what the decoder held back. Of that, only the stream's own samples are kept: as many
// as its time slices hold, where a plain decode of its frames puts them.
class StreamSpan {
public:
    // Stamps the input so that no output, which lies before its input by the delay, comes before
    // time 0, where the component would have to clamp its timestamps.
    static constexpr int64_t kFirstInputUs = 1'000'000;

    // The input has ended, this long after its first slice.
    void end(int64_t durationUs) { mDurationUs = durationUs; }

    // The part of a work's output that is the stream's.
    std::span<const int16_t> within(const FinishedWork& work) const;

private:
    std::optional<int64_t> mDurationUs;
};

}  // namespace host
