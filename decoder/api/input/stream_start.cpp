#include "decoder/api/input/stream_start.h"

#include <algorithm>
#include <span>

#include "decoder/api/input/time_slice.h"

namespace omc {
namespace {

bool begins_slice(const StreamStart::Header& header)
{
    return header[kFormatStrmtyp] == kIndependentStream && header[kFormatSubstreamid] == 0;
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

int count_vouched(const StreamStart& start, const StreamStart::Header& sound)
{
    if (start.has_lost_dependents) return 0;
    return static_cast<int>(
        std::count_if(start.headers.begin(), start.headers.begin() + start.held,
                      [&](const StreamStart::Header& held) { return has_format_of(held, sound); }));
}

// Dependent frames that came before the first independent frame, sound or held, belong to an
// earlier period.
void drop_dependent_frames(tsid_ctx& tsid)
{
    for (omc_frame_desc& slot : std::span(tsid.grid[0]).subspan(kFirstDependentSlot)) {
        if (zep_omc_int_frmd_ispresent(slot)) zep_omc_int_frmd_release(slot, *tsid.pools);
    }
}

void note_sound_dependent(StreamStart& start, const tsid_ctx& tsid, const omc_frame_desc& frame)
{
    if (frame.header[kFormatStrmtyp] != kDependentStream || tsid.cur_program != 0) return;
    start.sound_dependents |= static_cast<uint8_t>(1 << frame.header[kFormatSubstreamid]);
}

// A lost frame in the sound frame's format: its header and its decoded header, with the check of
// a frame that failed. It plays as concealment, so nothing of the sound frame's audio is read.
void register_lost_frame(tsid_ctx& tsid, const StreamStart& start)
{
    FramePools& pools = *tsid.pools;
    omc_frame_desc lost;
    lost.reader = zep_omc_int_mem_alloc(pools.readers);
    if (lost.reader == nullptr) return;
    *lost.reader = *start.sound.reader;
    lost.reader->status = kCrc1Failed;
    zep_omc_int_frmd_savemdat(lost, start.sound);
    lost.state = kCrc1Failed;
    lost.has_vouched_header = true;
    lost.buffer = start.sound.buffer;
    zep_omc_int_mem_retain(pools.buffers, lost.buffer);
    zep_omc_int_tsid_registerframe(tsid, lost, start.sound_swapped);
    zep_omc_int_frmd_release(lost, pools);
}

}  // namespace

bool hold_damaged_frame(tsid_ctx& tsid, const omc_frame_desc& frame)
{
    StreamStart& start = tsid.start;
    if (start.is_vouched) return false;
    if (start.held == StreamStart::kMostHeld) {
        std::shift_left(start.headers.begin(), start.headers.end(), 1);
        --start.held;
    }
    if (start.held == 0) drop_dependent_frames(tsid);
    // The slice of the held frame before it would play without it.
    start.has_lost_dependents |= start.held > 0 && frame.header[kFormatStrmtyp] == kDependentStream;
    start.headers[start.held++] = frame.header;
    return true;
}

void register_sound_frame(tsid_ctx& tsid, const omc_frame_desc& frame, bool swapped)
{
    StreamStart& start = tsid.start;
    if (start.is_vouched || !begins_slice(frame.header)) {
        if (start.is_vouched) note_sound_dependent(start, tsid, frame);
        // The first held frame's slice has this one; those of the later ones lose theirs.
        const bool is_dependent = frame.header[kFormatStrmtyp] == kDependentStream;
        start.has_lost_dependents |= !start.is_vouched && is_dependent && start.held > 1;
        zep_omc_int_tsid_registerframe(tsid, frame, swapped);
        return;
    }
    start.is_vouched = true;
    start.to_replay = count_vouched(start, frame.header);
    start.held = 0;
    start.has_lost_dependents = false;
    if (start.to_replay == 0) {
        drop_dependent_frames(tsid);
        zep_omc_int_tsid_registerframe(tsid, frame, swapped);
        return;
    }
    zep_omc_int_frmd_savemdat(start.sound, frame);
    zep_omc_int_frmd_retain(start.sound, frame, *tsid.pools);
    start.sound_swapped = swapped;
    register_vouched_frame(tsid);
}

bool hides_layout(const tsid_ctx& tsid, const omc_frame_desc& frame)
{
    if (frame.header[kFormatStrmtyp] != kDependentStream || tsid.cur_program != 0) return false;
    return (tsid.start.sound_dependents >> frame.header[kFormatSubstreamid] & 1) == 0;
}

bool register_vouched_frame(tsid_ctx& tsid)
{
    StreamStart& start = tsid.start;
    if (!zep_omc_int_frmd_ispresent(start.sound)) return false;
    if (start.to_replay > 0) {
        --start.to_replay;
        register_lost_frame(tsid, start);
        return true;
    }
    zep_omc_int_tsid_registerframe(tsid, start.sound, start.sound_swapped);
    zep_omc_int_frmd_release(start.sound, *tsid.pools);
    return true;
}

void forget_stream_start(tsid_ctx& tsid)
{
    StreamStart& start = tsid.start;
    if (tsid.pools != nullptr) zep_omc_int_frmd_release(start.sound, *tsid.pools);
    start.is_vouched = false;
    start.has_lost_dependents = false;
    start.sound_dependents = 0;
    start.held = start.to_replay = 0;
}

}  // namespace omc
