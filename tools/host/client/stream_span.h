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

    // From the first output, which its timestamp places where the stream's first slice came in,
    // also when a damaged start held that slice back for some works. Anything before it was no
    // stream.
    void begin(const FinishedWork& firstOutput);
    bool hasBegun() const { return mBeginUs.has_value(); }
    // Where the input ended.
    void end(int64_t endUs) { mEndUs = endUs; }

    // The part of a work's output that is the stream's. Nothing before `begin`.
    std::span<const int16_t> within(const FinishedWork& work) const;

private:
    std::optional<int64_t> mBeginUs;
    std::optional<int64_t> mEndUs;
};

}  // namespace host
