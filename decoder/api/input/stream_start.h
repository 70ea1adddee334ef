// The start of a stream, which only a sound frame can tell from junk.
#pragma once

#include <array>
#include <cstdint>

#include "decoder/api/input/frame_desc.h"

namespace omc {

struct tsid_ctx;

// Frames that failed their CRC before the first sound independent frame of program 0. Junk and a
// tune-in part-way through a frame look the same, so none of them may set the format: each waits
// here until a sound frame vouches for it or shows it up.
struct StreamStart {
    static constexpr int kMostHeld = 4;
    using Header = FrameHeader;

    bool is_vouched = false;  // a sound frame has given the stream its format
    // Of the dependent substreams of program 0, those that have had a sound frame since. Only such
    // a frame tells which channels the program has.
    uint8_t sound_dependents = 0;
    // A dependent frame came where a held frame's slice would need it, so that none of them could
    // show its layout.
    bool has_lost_dependents = false;
    int held = 0;
    std::array<Header, kMostHeld> headers{};  // oldest first
    int to_replay = 0;                        // lost frames still to be registered before `sound`
    omc_frame_desc sound;                     // the frame that vouched, while it waits for them
    bool sound_swapped = false;
};

// Takes a frame that failed its CRC while the stream is not vouched for. False once it is.
bool hold_damaged_frame(tsid_ctx& tsid, const omc_frame_desc& frame);

// Registers a sound frame. The first independent frame of program 0 vouches for the held frames
// whose headers have its format; they are registered first, as lost frames in its format.
void register_sound_frame(tsid_ctx& tsid, const omc_frame_desc& frame, bool swapped);

// A damaged frame of the vouched stream that must not play: a dependent frame of program 0 before
// its substream has had a sound frame, which leaves the layout of its slice unknown.
bool hides_layout(const tsid_ctx& tsid, const omc_frame_desc& frame);

// Registers the next of the frames that a sound frame vouched for, or that frame itself. False
// when none is waiting.
bool register_vouched_frame(tsid_ctx& tsid);

// Back to a stream that nothing vouches for, which drops what waits.
void forget_stream_start(tsid_ctx& tsid);

}  // namespace omc
