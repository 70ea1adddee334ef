// Short streams that together use every coding tool and kind of substream.
#pragma once

#include <vector>

#include "tests/support/signals.h"

namespace fuzz {

// The frames of all substreams, in stream order.
using SeedStream = std::vector<test::Bytes>;

// One substream, with one coding tool or another. Those of E-AC-3 can be converted to AC-3.
std::vector<SeedStream> coding_tool_streams();
// A 5.1 core and a dependent substream.
std::vector<SeedStream> wide_streams();
// A main program and an associated one with mixing data, frame by frame in turn.
std::vector<SeedStream> two_program_streams(int associated_substream);
// Signed containers with objects, loudness and program information.
std::vector<SeedStream> object_streams();

// Ways for a stream to begin that no frame of it vouches for: behind a false header, part-way
// into its first frame, and with bits flipped in its first two frames, headers among them. Each is
// the whole stream as bytes that must reach the decoder as they are, with no CRC renewed.
std::vector<test::Bytes> damaged_starts(const SeedStream& stream);

}  // namespace fuzz
