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
    using Header = FrameHeader;
    // A stream has one format for each substream; junk has a new one for nearly every header.
    static constexpr int kFormatsHeld = 4;
    struct HeldFormat {
        Header header{};
        int count = 0;               // frames held in this format
        int count_before_input = 0;  // of them, those that came before the current input
    };

    bool is_vouched = false;  // a sound frame has given the stream its format
    // Of the dependent substreams of program 0, those that have had a sound frame since. Only such
    // a frame tells which channels the program has.
    uint8_t sound_dependents = 0;

    // The last frame that failed, until the next frame shows whether it was one: a frame of the
    // stream ends where the next one begins, while a false header in junk claims bytes that hold
    // the next header, or that end anywhere.
    bool is_unconfirmed = false;
    Header unconfirmed{};
    uint64_t unconfirmed_start = 0;  // in bytes of the input
    uint64_t unconfirmed_end = 0;
    // The frames held so far, including the dependent frames of program 0, by format.
    std::array<HeldFormat, kFormatsHeld> held{};

    // The sound frame that vouched, and a sound frame of program 0's first dependent substream
    // where the held frames had such a substream: its header gives their slices their layout. It
    // came either before `sound`, in a held frame's slice, or right after it, in its slice.
    omc_frame_desc sound;
    omc_frame_desc sound_dependent;
    bool is_dependent_of_sound = false;
    bool sound_swapped = false;
    uint64_t sound_start = 0;       // in bytes of the input
    bool awaits_dependent = false;  // `sound` waits for the frame after it
    // The lost frames that play in place of the held ones, in the sound frames' formats.
    omc_frame_desc lost;
    omc_frame_desc lost_dependent;
    int lost_slices = 0;        // still to be registered before `sound`
    int lost_before_input = 0;  // of those, the ones whose frames came before the current input
    bool is_dependent_due = false;
};

// A new input begins after the last one was used up: the frames held so far came before it.
void note_new_input(StreamStart& start);

// Settles the frame that failed last: it was one of the stream if the next frame, whatever it
// is, begins at `position`, where it ended.
void confirm_held_frame(tsid_ctx& tsid, uint64_t position);

// A header inside the frame that failed last, which failed as well, settles nothing, unless it has
// that frame's format: junk made of the stream's own headers.
void note_inner_header(tsid_ctx& tsid, const omc_frame_desc& inner);

// Takes a frame that failed its CRC and claimed the input up to `end`, while the stream is not
// vouched for. False once it is.
bool hold_damaged_frame(tsid_ctx& tsid, const omc_frame_desc& frame, uint64_t end);

// Registers a sound frame. The first independent frame of program 0 vouches for the held frames
// that have its format; they are registered first, as lost frames in its format.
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
