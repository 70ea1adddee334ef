// Gathers the frames of all programs and substreams of one frame period of an input.
#pragma once

#include <array>
#include <span>

#include "decoder/api/input/frame_desc.h"
#include "decoder/api/input/history.h"
#include "decoder/api/input/stream_start.h"

namespace omc {

inline constexpr int kInputCount = 2;

constexpr bool is_input(int input)
{
    return input >= 0 && input < kInputCount;
}

inline constexpr int kIndependentSlot = 0;
inline constexpr int kFirstDependentSlot = 1;
using ProgramRow = std::array<omc_frame_desc, kFirstDependentSlot + kSubstreamIds>;
using FrameGrid = std::array<ProgramRow, kSubstreamIds>;

constexpr int slot_of_substream(int strmtyp, int substreamid)
{
    return strmtyp == kDependentStream ? kFirstDependentSlot + substreamid : kIndependentSlot;
}

enum class SliceState {
    idle,
    collecting,
    complete,
    handed_over,  // to processing, after it was complete
    validated,    // taken by processing without waiting for the next slice
};

enum class QuickState { none, slice_started, next_arrived, next_shown };

struct tsid_ctx {
    SliceState state = SliceState::idle;
    bool invalid = false;
    int cur_program = 0;        // to which dependent frames belong
    bool continuation = false;  // convsync: a set of six blocks starts, so the length may change
    int ref_blocks = kMaxBlocks;
    // Whether the first frame of this slice and of the next arrived with its bytes swapped.
    bool swapped_first = false;
    bool swapped_next = false;
    // Whether the first frame of this slice and of the next began before the current input: a
    // caller that gives its input in buffers, each used up before the next, learns from it whether
    // a slice began in an earlier buffer.
    bool first_before_input = false;
    bool next_before_input = false;
    bool input_ran_out = false;  // the last call used up its input: the next one brings new input
    // Where the current input and the frame being registered began, in bytes taken.
    uint64_t input_start = 0;
    uint64_t registering_start = 0;
    FrameBuffer* partial = nullptr;  // the frame that the byte input is gathering
    // After the stream's end: the slice holds the last one's frames again, as lost frames through
    // which the decoder plays out what it holds of them.
    bool rings_out = false;
    // Bytes at the start of `partial` that belong to a frame which failed its CRC. The frame
    // gathered there is taken only if it is sound; else the input goes on after them.
    int damaged_tail = 0;
    uint64_t taken = 0;  // bytes of input that the frame buffers have taken since open
    StreamStart start;
    FrameGrid grid{};
    omc_frame_desc next;  // the frame that ended this slice and begins the next
    tsh_history history;
    FramePools* pools = nullptr;

    // Copies for the metadata quick access, with references of their own.
    FrameGrid saved{};
    omc_frame_desc next_saved;
    bool watch = false;
    int watch_substream = -1;
    int watch_strmtyp = -1;
    QuickState quick_state = QuickState::none;

    omc_frame_desc& first_frame() { return grid[0][kIndependentSlot]; }
};

void zep_omc_int_tsid_sysinit(int input, tsid_ctx& tsid, FramePools& pools);

// Drops every complete frame and goes idle, with only program 0 selected and nothing watched.
void zep_omc_int_tsid_sysreset(int input, tsid_ctx& tsid);

// Drops the frames of this slice, but not the first of the next.
void zep_omc_int_tsid_release(tsid_ctx& tsid);

void drop_partial_frame(tsid_ctx& tsid);

// Starts collecting a new slice.
void zep_omc_int_tsid_tsinit(tsid_ctx& tsid);

void zep_omc_int_tsid_deselectallprograms(tsid_ctx& tsid);

// Has the program's independent frames keep their buffers. Returns its row, or null for -1.
ProgramRow* zep_omc_int_tsid_selectprogram(int program, tsid_ctx& tsid);

// Puts a frame into its slot, which may complete or invalidate the slice. Returns whether the slot
// has kept the frame's buffers.
bool zep_omc_int_tsid_registerframe(tsid_ctx& tsid, const omc_frame_desc& frame, bool swapped);

// Registers a frame that waited, which began at `start` in bytes taken.
void register_waiting_frame(tsid_ctx& tsid, const omc_frame_desc& frame, bool swapped,
                            uint64_t start);

// A new input begins after the last one was used up: every frame so far came before it.
void note_new_input(tsid_ctx& tsid);

// Ends the slice without any frame.
void zep_omc_int_tsid_invalidate(tsid_ctx& tsid);

// Invalidates a slice that cannot be decoded, and marks the frames that do not fit the reference.
void zep_omc_int_tsid_validate(tsid_ctx& tsid, const omc_frame_desc& reference);

// Moves the inputs on when processing begins: each then has a slice to decode, or is idle.
void zep_omc_int_tsid_updatestatus(std::span<tsid_ctx> inputs);

// At the end of a stream, goes on from a processed slice to the frame that began the next one.
// Returns whether the input is collecting a slice.
bool resume_collecting(tsid_ctx& tsid);

// Completes the last slice of a stream, or the next of them where the frames that waited at its
// start fill more than one: called again after each is processed, it completes the next, until
// it completes an empty one. Returns false if it had to drop an incomplete frame.
bool end_stream(tsid_ctx& tsid);

// Once the last slice of a stream has been processed, completes a slice of the same frames as
// lost ones. Returns false, and changes nothing, if no processed frame is there to repeat.
bool ring_out(tsid_ctx& tsid);

// Null for an id that names no slot.
const omc_frame_desc* zep_omc_int_tsid_getframe(uint32_t frame_id,
                                                std::span<const tsid_ctx> inputs);

// The pool has room for the frames that are decoded and for the first of the next slice, not for
// quick-access copies of frames that nothing decodes. Such a copy gives its buffers up when the
// input needs them, so that the stream cannot stall for it. Returns whether one did.
bool zep_omc_int_tsid_drop_lone_copies(tsid_ctx& tsid);

// Once the next slice's first frame has arrived, the quick access sees it in place of this one's.
void zep_omc_int_tsid_pymquick_updatestatus(tsid_ctx& tsid);

}  // namespace omc
