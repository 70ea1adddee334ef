/*
 * Collects the frames of an input into a grid with a row for each program, and decides when a
 * slice is done. Independent substream 0 opens a slice; the next frame of that kind waits in
 * `next` and completes it. After the slice has been processed, zep_omc_int_tsid_tsinit empties the
 * grid and makes the waiting frame the first of a new slice. The state field tracks these steps,
 * while the history judges the order of the substreams. Frames are held by references into shared
 * pools, which have to be released before a slice is left.
 */
#include "decoder/api/input/time_slice.h"

#include <memory>
#include <utility>

namespace omc {
namespace {

template <class Visit>
void for_each_slot(FrameGrid& grid, Visit visit)
{
    for (ProgramRow& row : grid) {
        for (omc_frame_desc& slot : row) visit(slot);
    }
}

void release_grid(FrameGrid& grid, FramePools& pools)
{
    for_each_slot(grid, [&](omc_frame_desc& slot) {
        if (zep_omc_int_frmd_ispresent(slot)) zep_omc_int_frmd_release(slot, pools);
    });
}

// zep_omc_int_tsid_getframe decodes these ids back into a place in the grid.
void number_slots(int input, FrameGrid& grid)
{
    for (int program = 0; program < kSubstreamIds; ++program) {
        grid[program][kIndependentSlot].frame_id =
            zep_omc_int_frmd_encfrmid({input, kIndependentStream, program, 0});
        for (int id = 0; id < kSubstreamIds; ++id) {
            grid[program][kFirstDependentSlot + id].frame_id =
                zep_omc_int_frmd_encfrmid({input, kDependentStream, program, id});
        }
    }
}

void keep(omc_frame_desc& slot, const omc_frame_desc& frame, FramePools& pools)
{
    zep_omc_int_frmd_savemdat(slot, frame);
    zep_omc_int_frmd_retain(slot, frame, pools);
}

void release_next(tsid_ctx& tsid)
{
    zep_omc_int_frmd_release(tsid.next, *tsid.pools);
    zep_omc_int_frmd_release(tsid.next_saved, *tsid.pools);
}

void show_next_to_quick_access(tsid_ctx& tsid)
{
    if (!zep_omc_int_frmd_ispresent(tsid.next_saved)) return;
    keep(tsid.saved[0][kIndependentSlot], tsid.next_saved, *tsid.pools);
}

HistoryResult record_in_history(tsid_ctx& tsid, const omc_frame_desc& frame)
{
    return zep_omc_int_tsh_recordframe(tsid.history, frame.header[kFormatStrmtyp],
                                       frame.header[kFormatSubstreamid]);
}

// With the history the input forgets the stream, and the next sound frame vouches anew.
void go_idle(tsid_ctx& tsid)
{
    zep_omc_int_tsid_release(tsid);
    zep_omc_int_tsh_clearhistory(tsid.history);
    forget_stream_start(tsid);
    tsid.state = SliceState::idle;
    tsid.rings_out = false;
}

void complete_with(tsid_ctx& tsid, const omc_frame_desc& next, bool swapped)
{
    keep(tsid.next, next, *tsid.pools);
    if (tsid.watch) keep(tsid.next_saved, next, *tsid.pools);
    tsid.swapped_next = swapped;
    tsid.next_before_input = tsid.registering_start < tsid.input_start;
    tsid.state = SliceState::complete;
    tsid.quick_state = QuickState::next_arrived;
}

void place_in_grid(tsid_ctx& tsid, const omc_frame_desc& frame, int slot_index)
{
    FramePools& pools = *tsid.pools;
    omc_frame_desc& slot = tsid.grid[tsid.cur_program][slot_index];
    zep_omc_int_frmd_release(slot, pools);
    zep_omc_int_frmd_savemdat(slot, frame);
    if (slot.wanted) zep_omc_int_frmd_retain(slot, frame, pools);

    const bool is_watched = tsid.watch && tsid.watch_strmtyp == frame.header[kFormatStrmtyp] &&
                            tsid.watch_substream == frame.header[kFormatSubstreamid];
    // Without a buffer for the next frame, the slice could never end.
    const bool has_room = slot.wanted || pools.buffers.free_entry() != nullptr;
    // A wanted slot already holds the buffer, so the copy costs none. For an unwanted one, the
    // copy alone would keep the buffer in use, hence the test for another free one.
    if (is_watched && has_room) keep(tsid.saved[tsid.cur_program][slot_index], frame, pools);
}

bool has_been_processed(const tsid_ctx& tsid)
{
    return tsid.state == SliceState::handed_over || tsid.state == SliceState::validated;
}

// Leaves a processed slice for the frame that follows it. Returns false if there is none.
bool move_on_to_pending_frame(tsid_ctx& tsid)
{
    const bool is_pending = zep_omc_int_frmd_ispresent(tsid.next);
    is_pending ? zep_omc_int_tsid_tsinit(tsid) : go_idle(tsid);
    return is_pending;
}

// A processed slice with a frame pending is replaced by a new slice, which is validated in the
// same call. A complete slice only becomes handed_over, so its successor has to wait for the next
// call.
void update_status(tsid_ctx& tsid, const omc_frame_desc& reference)
{
    if (tsid.state == SliceState::complete) {
        tsid.state = SliceState::handed_over;
        return;
    }
    if (has_been_processed(tsid)) move_on_to_pending_frame(tsid);
    if (tsid.state == SliceState::collecting && zep_omc_int_frmd_ispresent(tsid.first_frame())) {
        zep_omc_int_tsid_validate(tsid, reference);
        // Set even after a failed validation, which leaves the state at complete; `invalid` keeps
        // the outcome.
        tsid.state = SliceState::validated;
    }
}

}  // namespace

void zep_omc_int_tsid_sysinit(int input, tsid_ctx& tsid, FramePools& pools)
{
    // Constructs the object anew without releasing what it held, so an input in use needs
    // zep_omc_int_tsid_sysreset instead. The pools must be set before that reset, which releases
    // through them.
    std::construct_at(&tsid);
    tsid.pools = &pools;
    zep_omc_int_tsid_sysreset(input, tsid);
}

void zep_omc_int_tsid_sysreset(int input, tsid_ctx& tsid)
{
    zep_omc_int_tsid_release(tsid);
    release_next(tsid);
    forget_stream_start(tsid);
    number_slots(input, tsid.grid);
    number_slots(input, tsid.saved);
    // The frame in `next` becomes the first frame of the next slice, so both places share an id.
    tsid.next.frame_id = tsid.next_saved.frame_id = tsid.first_frame().frame_id;
    tsid.first_frame().wanted = tsid.next.wanted = true;
    tsid.ref_blocks = kMaxBlocks;
    tsid.state = SliceState::idle;
    tsid.invalid = false;
    tsid.rings_out = false;
    tsid.first_before_input = tsid.next_before_input = tsid.input_ran_out = false;
    tsid.watch = false;
    tsid.watch_substream = tsid.watch_strmtyp = -1;
}

// Leaves `next` and `next_saved` alone: zep_omc_int_tsid_tsinit calls this before it takes over
// the waiting frame.
void zep_omc_int_tsid_release(tsid_ctx& tsid)
{
    tsid.cur_program = 0;
    release_grid(tsid.grid, *tsid.pools);
    release_grid(tsid.saved, *tsid.pools);
}

void drop_partial_frame(tsid_ctx& tsid)
{
    tsid.damaged_tail = 0;
    if (tsid.partial == nullptr) return;
    zep_omc_int_mem_release(tsid.pools->buffers, std::exchange(tsid.partial, nullptr));
}

void zep_omc_int_tsid_tsinit(tsid_ctx& tsid)
{
    zep_omc_int_tsid_release(tsid);
    // Must come before the waiting frame is recorded below, or its bit would end up in the masks
    // of the previous slice.
    zep_omc_int_tsh_advancehistory(tsid.history);
    tsid.quick_state = QuickState::slice_started;
    tsid.state = SliceState::collecting;
    tsid.invalid = false;
    tsid.rings_out = false;
    if (!zep_omc_int_frmd_ispresent(tsid.next)) return;

    keep(tsid.first_frame(), tsid.next, *tsid.pools);
    tsid.swapped_first = tsid.swapped_next;
    tsid.first_before_input = tsid.next_before_input;
    record_in_history(tsid, tsid.next);
    if (tsid.watch) show_next_to_quick_access(tsid);
    // Comes last, so that the new slice has its own hold on the frame before `next` gives it up.
    release_next(tsid);
}

// Only the flags change: frames already in the grid stay there, and `next` keeps its own flag.
void zep_omc_int_tsid_deselectallprograms(tsid_ctx& tsid)
{
    for_each_slot(tsid.grid, [](omc_frame_desc& slot) { slot.wanted = false; });
}

// `program` must be below kSubstreamIds. Only the independent slot is marked; the dependent slots
// can be reached through the returned row.
ProgramRow* zep_omc_int_tsid_selectprogram(int program, tsid_ctx& tsid)
{
    if (program < 0) return nullptr;
    tsid.grid[program][kIndependentSlot].wanted = true;
    return &tsid.grid[program];
}

// True when the frame completes the slice or goes to a wanted slot. False covers a frame that was
// ignored, one that was placed but is not wanted, and one that made the slice invalid.
bool zep_omc_int_tsid_registerframe(tsid_ctx& tsid, const omc_frame_desc& frame, bool swapped)
{
    const int strmtyp = frame.header[kFormatStrmtyp];
    const int substreamid = frame.header[kFormatSubstreamid];
    if (strmtyp > kDependentStream) return false;
    if (strmtyp == kIndependentStream) tsid.cur_program = substreamid;

    if (strmtyp == kIndependentStream && substreamid == 0) {
        if (zep_omc_int_frmd_ispresent(tsid.first_frame())) {
            complete_with(tsid, frame, swapped);
            return true;
        }
        tsid.swapped_first = swapped;
        tsid.first_before_input = tsid.registering_start < tsid.input_start;
    }
    // A dependent frame that its slot has had in this slice follows an independent frame that was
    // lost with its sync word. It belongs to a slice that cannot be played, while this one can.
    if (strmtyp == kDependentStream && tsid.state == SliceState::collecting &&
        zep_omc_int_tsh_hasframe(tsid.history, strmtyp, substreamid)) {
        return false;
    }
    const int slot = slot_of_substream(strmtyp, substreamid);
    place_in_grid(tsid, frame, slot);

    const HistoryResult order = record_in_history(tsid, frame);
    if (order == HistoryResult::repeat || order == HistoryResult::out_of_order) {
        // Releases the whole grid, with the frame just placed: if independent substream 2 is
        // followed by 1, nothing of the slice remains. A dependent frame with no independent one
        // before it gets another result and stays.
        zep_omc_int_tsid_invalidate(tsid);
        return false;
    }
    return tsid.grid[tsid.cur_program][slot].wanted;
}

void register_waiting_frame(tsid_ctx& tsid, const omc_frame_desc& frame, bool swapped,
                            uint64_t start)
{
    // The before-input flags are worked out from registering_start, so the waiting frame's own
    // start stands in for the call. If the input starts at byte 4096, a start of 0 counts as
    // before it and 4096 does not.
    const uint64_t arrived = std::exchange(tsid.registering_start, start);
    zep_omc_int_tsid_registerframe(tsid, frame, swapped);
    tsid.registering_start = arrived;
}

void note_new_input(tsid_ctx& tsid)
{
    tsid.input_start = tsid.taken;
    // What is held now came before the new input; frames that are registered later set their flag
    // again.
    tsid.first_before_input = tsid.next_before_input = true;
    note_new_input(tsid.start);
}

void zep_omc_int_tsid_invalidate(tsid_ctx& tsid)
{
    go_idle(tsid);
    // Must follow go_idle, which sets the state to idle. The invalid slice then passes through the
    // states like a good one, but with an empty grid.
    tsid.state = SliceState::complete;
    tsid.invalid = true;
}

void zep_omc_int_tsid_validate(tsid_ctx& tsid, const omc_frame_desc& reference)
{
    if (tsid.invalid) return;
    const omc_frame_desc& first = tsid.first_frame();
    if (first.reader == nullptr) return zep_omc_int_tsid_invalidate(tsid);

    if (first.state != kCrc1Failed) {
        const int blocks = first.header[kFormatNumblks];
        tsid.continuation = first.reader->bsi.convsync;
        // A frame with convsync sets the reference that the frames without it must match: after
        // one with 2 blocks, 2 passes and 3 makes the slice invalid. A first frame that failed its
        // CRC skips the whole test.
        if (tsid.continuation) tsid.ref_blocks = blocks;
        if (blocks != tsid.ref_blocks) return zep_omc_int_tsid_invalidate(tsid);
    }
    for_each_slot(tsid.grid, [&](omc_frame_desc& slot) {
        if (zep_omc_int_frmd_ispresent(slot)) zep_omc_int_frmd_checkcoherence(reference, slot);
    });
}

void zep_omc_int_tsid_updatestatus(std::span<tsid_ctx> inputs)
{
    // The argument refers to the first input's slot and is no copy. That input is updated first,
    // so if it moves on, the others are checked against its new first frame.
    for (tsid_ctx& tsid : inputs) update_status(tsid, inputs.front().first_frame());
}

bool resume_collecting(tsid_ctx& tsid)
{
    // With no frame pending, the processed slice stays as it is instead of going idle, and
    // ring_out can still use it.
    if (has_been_processed(tsid) && zep_omc_int_frmd_ispresent(tsid.next))
        zep_omc_int_tsid_tsinit(tsid);
    return tsid.state == SliceState::collecting;
}

// False only when a frame was cut short. If a waiting frame completes the slice, the call returns
// early and the rest is left to later calls.
bool end_stream(tsid_ctx& tsid)
{
    if (tsid.state == SliceState::complete) return true;
    drop_partial_frame(tsid);
    if (has_been_processed(tsid) && !move_on_to_pending_frame(tsid)) return true;
    // The frames that waited for a sound frame at the stream's start may fill more slices than
    // this one, each of which takes a call.
    while (tsid.state == SliceState::collecting && register_vouched_frame(tsid)) {
    }
    if (tsid.state == SliceState::complete) return true;

    bool is_whole = true;
    for_each_slot(tsid.grid, [&](omc_frame_desc& slot) {
        // The fill is compared with two bytes for each word: a header of 768 words needs 1536, so
        // a buffer filled to 1500 is cut short and released.
        if (slot.buffer == nullptr || slot.buffer->fill >= 2 * slot.header[kFormatFrameWords])
            return;
        zep_omc_int_frmd_release(slot, *tsid.pools);
        is_whole = false;
    });
    // Follows the releases, so that only the frames that are left are judged.
    zep_omc_int_tsid_validate(tsid, tsid.first_frame());
    tsid.state = SliceState::complete;
    return is_whole;
}

// Completes a processed slice once more, with its frames marked as failed. It changes nothing
// while a frame is pending, before the slice is processed, or if the slice is invalid or has no
// first frame.
bool ring_out(tsid_ctx& tsid)
{
    const bool has_frame = tsid.first_frame().reader != nullptr && !tsid.invalid;
    if (!has_been_processed(tsid) || zep_omc_int_frmd_ispresent(tsid.next) || !has_frame)
        return false;
    // Their headers stay, so that the slice keeps the stream's format; nothing of them is decoded.
    for_each_slot(tsid.grid, [](omc_frame_desc& slot) {
        if (!zep_omc_int_frmd_ispresent(slot) || slot.reader == nullptr) return;
        slot.state = kCrc1Failed;
        slot.reader->status = kCrc1Failed;
        slot.has_vouched_header = false;
    });
    tsid.rings_out = true;
    tsid.state = SliceState::complete;
    return true;
}

// A slot is returned whether or not it holds a frame, so the caller has to check.
const omc_frame_desc* zep_omc_int_tsid_getframe(uint32_t frame_id, std::span<const tsid_ctx> inputs)
{
    const FramePlace place = zep_omc_int_frmd_decfrmid(frame_id);
    if (place.input >= std::ssize(inputs) || place.strmtyp > kDependentStream) return nullptr;
    const ProgramRow& row = inputs[place.input].grid[place.program];
    return &row[slot_of_substream(place.strmtyp, place.substream)];
}

// A copy whose buffer has a second holder, such as the grid, is kept, as dropping it would not
// free the buffer.
bool zep_omc_int_tsid_drop_lone_copies(tsid_ctx& tsid)
{
    bool has_dropped = false;
    for_each_slot(tsid.saved, [&](omc_frame_desc& copy) {
        if (copy.buffer == nullptr || tsid.pools->buffers.entry_of(copy.buffer)->references > 1)
            return;
        zep_omc_int_frmd_release(copy, *tsid.pools);
        has_dropped = true;
    });
    return has_dropped;
}

void zep_omc_int_tsid_pymquick_updatestatus(tsid_ctx& tsid)
{
    if (tsid.quick_state == QuickState::next_arrived) tsid.quick_state = QuickState::next_shown;
    // next_shown lasts until a new slice starts or another frame completes one, so calls in
    // between copy the frame again.
    if (tsid.quick_state == QuickState::next_shown) show_next_to_quick_access(tsid);
}

}  // namespace omc
