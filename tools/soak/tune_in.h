// Playback that begins anywhere in a stream, as a tune-in or a seek by bytes does.
#pragma once

#include <cstdint>

namespace soak {

// Starts a new component at `starts` random byte offsets of every stock stream, on an HDMI sink of
// 8 channels, and prints what went wrong. True when nothing did: no work failed, and every start
// played the stream's own sample rate and layout.
bool tuneIn(int starts, uint64_t seed);

}  // namespace soak
