// The stages of a back-end run.
#pragma once

#include "decoder/core/backend/back_end.h"

namespace omc {

// Synthesises the front end's decoded blocks into the PCM blocks from 0 on.
void zep_omc_int_bed_decfrm(bed_ctx& bed, ChannelHook hook);

// Fills `count` PCM blocks from `first_block` on by repeating the last transform.
void zep_omc_int_bed_concealpcm(bed_ctx& bed, int first_block, int count);

// Both work on the blocks just written, and make the next decoded block rise from silence.
void zep_omc_int_bed_fadeout(bed_ctx& bed);
void zep_omc_int_bed_silence(bed_ctx& bed);

// A bus that mixes straight into the caller's planar channels at `block`, and into the back end's
// own blocks elsewhere.
MixBus delivery_bus(const bed_ctx& bed, int block);

// Completes the mix of a block and copies it to the caller's channels where the bus is not theirs.
void deliver_block(const bed_ctx& bed, const MixBus& bus, int block);

inline bool is_played(const bed_ctx& bed, omc_chan_slot slot)
{
    return bed.pcm[slot].samples != nullptr && bed.delay_lines[slot] != nullptr;
}

}  // namespace omc
