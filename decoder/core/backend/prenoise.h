// Transient pre-noise processing (ETSI TS 102 366, annex E): the coding noise that spreads ahead
// of a signalled transient is replaced by earlier, clean audio.
//
// Positions are in samples from the start of the second block of the frame that signalled the
// transient, and run on across the end of that frame.
#pragma once

#include "decoder/core/frontend/records/audio_frame.h"

namespace omc {

// Results of the state update. The transient is then ignored.
inline constexpr int kWarnTransientLocation = -0x1501;
inline constexpr int kWarnTransientTooClose = -0x1502;

// Enough for the current block and the longest look back, 767 samples.
inline constexpr int kPrenoiseHistoryLength = 4 * kBlockBins;
inline constexpr int kLeastTransientSpacing = kMaxBlocks * kBlockBins;

// A ring of the channel's blocks as they were decoded.
struct tpnd_history {
    float* samples = nullptr;
    int current = 0;  // where the current block lies
};

struct tpnd_chstate {
    bool is_pending = false;  // a transient has been accepted and not yet passed
    bool is_active = false;   // the current block reaches into the region to replace
    int location = 0;
    int length = 0;  // by which the region grows at its start
    int block_start = 0;
    int since_transient = kLeastTransientSpacing;  // counts no further than that spacing
};

// `buffer` holds kPrenoiseHistoryLength floats.
void zep_omc_int_tpnd_sysinit(float* buffer, tpnd_chstate& state, tpnd_history& history);

// Processes block `block` of the frame's full-bandwidth channel `channel` in place.
void zep_omc_int_tpnd_decode(int block, int channel, const audfrm_rec& frame, tpnd_chstate& state,
                             tpnd_history& history, float* pcm);

// The steps of that. The first takes the block's index less one, and returns kOk or a warning.
int zep_omc_int_updateblockinfo(int timeline_block, int channel, const audfrm_rec& frame,
                                tpnd_chstate& state, tpnd_history& history);
void zep_omc_int_overwriteprenoise(const tpnd_chstate& state, const tpnd_history& history,
                                   float* pcm);

}  // namespace omc
