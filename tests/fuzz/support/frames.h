// Audio frames for the fuzzers: repairs for mutated ones, and sound ones to recover with.
#pragma once

#include <span>

#include "tests/support/signals.h"

namespace fuzz {

// Gives a frame the length that its header states, signs its container if it has one, and renews
// its CRCs. What has no valid header stays as it is.
void repair_frame(test::Bytes& frame);

// Replaces the tags of a container body by the right ones, if it can be parsed.
void sign_container(std::span<uint8_t> container, std::span<const uint8_t> signed_frame_bytes);

// Zeros that end any frame begun, then stereo frames of a tone. Whatever came before, the last time
// slice that this completes must be sound.
const test::Bytes& recovery_stream();

}  // namespace fuzz
