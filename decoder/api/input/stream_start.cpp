#include "decoder/api/input/stream_start.h"

#include <algorithm>
#include <utility>

#include "decoder/api/input/time_slice.h"

namespace omc {
namespace {

using HeldFormat = StreamStart::HeldFormat;

bool begins_slice(const StreamStart::Header& header)
{
    return header[kFormatStrmtyp] == kIndependentStream && header[kFormatSubstreamid] == 0;
}

// The dependent substream that the 7.1 path decodes.
bool is_first_dependent(const StreamStart::Header& header)
{
    return header[kFormatStrmtyp] == kDependentStream && header[kFormatSubstreamid] == 0;
}

// A real frame that took a hit differs from the next sound one in its audio, not in its format;
// junk agrees with it in all of these by chance once in some 10^7 headers.
bool has_format_of(const StreamStart::Header& held, const StreamStart::Header& sound)
{
    constexpr std::array kFormat{kFormatBsid,        kFormatSampleRate, kFormatStrmtyp,
                                 kFormatSubstreamid, kFormatNumblks,    kFormatAcmod,
                                 kFormatLfeon};
    return format_differences(held, sound, kFormat) == 0;
}

HeldFormat* find_format(StreamStart& start, const StreamStart::Header& header)
{
    const auto found = std::ranges::find_if(start.held, [&](const HeldFormat& held) {
        return held.count > 0 && has_format_of(held.header, header);
    });
    return found == start.held.end() ? nullptr : &*found;
}

int count_held(StreamStart& start, const StreamStart::Header& header)
{
    const HeldFormat* held = find_format(start, header);
    return held == nullptr ? 0 : held->count;
}

// A new format takes the place of the one with the fewest frames, which junk is likeliest to have.
void add_held(StreamStart& start, const StreamStart::Header& header, bool is_before_input)
{
    HeldFormat* held = find_format(start, header);
    if (held == nullptr) {
        held = &*std::ranges::min_element(start.held, {}, &HeldFormat::count);
        *held = {header, 0, 0};
    }
    ++held->count;
    held->count_before_input += is_before_input ? 1 : 0;
}

bool holds_first_dependent(const StreamStart& start)
{
    return std::ranges::any_of(start.held, [](const HeldFormat& held) {
        return held.count > 0 && is_first_dependent(held.header);
    });
}

void keep(omc_frame_desc& holder, const omc_frame_desc& frame, FramePools& pools)
{
    zep_omc_int_frmd_savemdat(holder, frame);
    zep_omc_int_frmd_retain(holder, frame, pools);
}

void note_sound_dependent(StreamStart& start, const tsid_ctx& tsid, const omc_frame_desc& frame)
{
    if (frame.header[kFormatStrmtyp] != kDependentStream || tsid.cur_program != 0) return;
    start.sound_dependents |= static_cast<uint8_t>(1 << frame.header[kFormatSubstreamid]);
}

// Only a dependent substream that is decoded needs lost frames, and a layout for them.
bool is_dependent_decoded(const tsid_ctx& tsid)
{
    return tsid.grid[0][kFirstDependentSlot].wanted;
}

// A lost frame in the format of a sound one: its header and decoded header, with the check of a
// frame that failed. It plays as concealment, so nothing of the sound frame's audio is read, and
// every lost frame of its substream can share it.
void make_lost_frame(omc_frame_desc& lost, const omc_frame_desc& sound, FramePools& pools)
{
    lost.reader = zep_omc_int_mem_alloc(pools.readers);
    if (lost.reader == nullptr) return;
    *lost.reader = *sound.reader;
    lost.reader->status = kCrc1Failed;
    zep_omc_int_frmd_savemdat(lost, sound);
    lost.state = kCrc1Failed;
    lost.has_vouched_header = true;
    lost.buffer = sound.buffer;
    zep_omc_int_mem_retain(pools.buffers, lost.buffer);
}

// The stream is vouched for: `slices` lost slices play before the sound frames.
void vouch(tsid_ctx& tsid, int slices)
{
    StreamStart& start = tsid.start;
    start.is_vouched = true;
    start.awaits_dependent = false;
    start.is_unconfirmed = false;
    const HeldFormat* held = find_format(start, start.sound.header);
    start.lost_before_input = held == nullptr ? 0 : std::min(held->count_before_input, slices);
    start.held = {};
    const bool has_layout = zep_omc_int_frmd_ispresent(start.sound_dependent);
    if (slices > 0) {
        make_lost_frame(start.lost, start.sound, *tsid.pools);
        if (has_layout) make_lost_frame(start.lost_dependent, start.sound_dependent, *tsid.pools);
    }
    // One that came before `sound` belongs to a lost slice, whose concealment takes its place.
    if (has_layout) note_sound_dependent(start, tsid, start.sound_dependent);
    if (!start.is_dependent_of_sound) zep_omc_int_frmd_release(start.sound_dependent, *tsid.pools);
    start.lost_slices = slices;
    register_vouched_frame(tsid);
}

// The frame after the first sound one, while that waits for a sound dependent frame to give the
// held frames' slices their layout. Returns whether it was that frame.
bool completes_vouching(tsid_ctx& tsid, const omc_frame_desc& frame, bool is_sound)
{
    StreamStart& start = tsid.start;
    if (!start.awaits_dependent) return false;
    if (is_sound && is_first_dependent(frame.header) && count_held(start, frame.header) > 0) {
        keep(start.sound_dependent, frame, *tsid.pools);
        start.is_dependent_of_sound = true;
        vouch(tsid, count_held(start, start.sound.header));
        return true;
    }
    // No frame shows the layout of the held frames' slices, so none of them plays.
    vouch(tsid, 0);
    return false;
}

}  // namespace

void note_new_input(StreamStart& start)
{
    for (HeldFormat& held : start.held) held.count_before_input = held.count;
}

void confirm_held_frame(tsid_ctx& tsid, uint64_t position)
{
    StreamStart& start = tsid.start;
    if (std::exchange(start.is_unconfirmed, false) && position == start.unconfirmed_end)
        add_held(start, start.unconfirmed, start.unconfirmed_start < tsid.input_start);
}

void note_inner_header(tsid_ctx& tsid, const omc_frame_desc& inner)
{
    StreamStart& start = tsid.start;
    if (start.is_unconfirmed && has_format_of(start.unconfirmed, inner.header))
        start.is_unconfirmed = false;
}

bool hold_damaged_frame(tsid_ctx& tsid, const omc_frame_desc& frame, uint64_t end)
{
    StreamStart& start = tsid.start;
    completes_vouching(tsid, frame, false);
    if (start.is_vouched) return false;
    start.is_unconfirmed = true;
    start.unconfirmed = frame.header;
    start.unconfirmed_start = tsid.registering_start;
    start.unconfirmed_end = end;
    return true;
}

void register_sound_frame(tsid_ctx& tsid, const omc_frame_desc& frame, bool swapped)
{
    StreamStart& start = tsid.start;
    if (completes_vouching(tsid, frame, true)) return;
    if (start.is_vouched) {
        note_sound_dependent(start, tsid, frame);
        zep_omc_int_tsid_registerframe(tsid, frame, swapped);
        return;
    }
    if (!begins_slice(frame.header)) {
        // Program 0's dependent frames belong to the slices of the held frames, or to an earlier
        // period: they wait with the held frames.
        if (frame.header[kFormatStrmtyp] == kDependentStream && tsid.cur_program == 0) {
            add_held(start, frame.header, false);
            if (is_first_dependent(frame.header) && is_dependent_decoded(tsid)) {
                keep(start.sound_dependent, frame, *tsid.pools);
                start.is_dependent_of_sound = false;
            }
        } else {
            zep_omc_int_tsid_registerframe(tsid, frame, swapped);
        }
        return;
    }
    keep(start.sound, frame, *tsid.pools);
    start.sound_swapped = swapped;
    start.sound_start = tsid.registering_start;
    const int lost = count_held(start, frame.header);
    start.awaits_dependent = lost > 0 && holds_first_dependent(start) &&
                             is_dependent_decoded(tsid) &&
                             !zep_omc_int_frmd_ispresent(start.sound_dependent);
    if (!start.awaits_dependent) vouch(tsid, lost);
}

bool hides_layout(const tsid_ctx& tsid, const omc_frame_desc& frame)
{
    if (frame.header[kFormatStrmtyp] != kDependentStream || tsid.cur_program != 0) return false;
    return (tsid.start.sound_dependents >> frame.header[kFormatSubstreamid] & 1) == 0;
}

bool register_vouched_frame(tsid_ctx& tsid)
{
    StreamStart& start = tsid.start;
    FramePools& pools = *tsid.pools;
    // Until then, what waits belongs to the held frames.
    if (!start.is_vouched) return false;
    if (start.is_dependent_due) {
        start.is_dependent_due = false;
        zep_omc_int_tsid_registerframe(tsid, start.lost_dependent, start.sound_swapped);
        return true;
    }
    if (start.lost_slices > 0 && zep_omc_int_frmd_ispresent(start.lost)) {
        --start.lost_slices;
        start.is_dependent_due = zep_omc_int_frmd_ispresent(start.lost_dependent);
        // Of a lost frame, only whether it came before the current input counts.
        const bool is_before_input = start.lost_before_input > 0;
        start.lost_before_input -= is_before_input ? 1 : 0;
        register_waiting_frame(tsid, start.lost, start.sound_swapped,
                               is_before_input ? 0 : tsid.input_start);
        return true;
    }
    start.lost_slices = 0;
    zep_omc_int_frmd_release(start.lost, pools);
    zep_omc_int_frmd_release(start.lost_dependent, pools);
    for (omc_frame_desc* waiting : {&start.sound, &start.sound_dependent}) {
        if (!zep_omc_int_frmd_ispresent(*waiting)) continue;
        register_waiting_frame(tsid, *waiting, start.sound_swapped, start.sound_start);
        zep_omc_int_frmd_release(*waiting, pools);
        return true;
    }
    return false;
}

void forget_stream_start(tsid_ctx& tsid)
{
    StreamStart& start = tsid.start;
    if (tsid.pools != nullptr) {
        for (omc_frame_desc* frame :
             {&start.sound, &start.sound_dependent, &start.lost, &start.lost_dependent}) {
            zep_omc_int_frmd_release(*frame, *tsid.pools);
        }
    }
    start.is_vouched = start.awaits_dependent = start.is_dependent_due = false;
    start.is_dependent_of_sound = false;
    start.is_unconfirmed = false;
    start.sound_dependents = 0;
    start.held = {};
    start.lost_slices = start.lost_before_input = 0;
}

}  // namespace omc
