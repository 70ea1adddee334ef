// Back-end hooks that bring a stream into the layout of a bed for the object decoder.
#pragma once

#include "decoder/core/backend/back_end.h"

namespace omc {

inline constexpr float kMinus3dB = 0.70710677f;

// Silences the second program of dual mono.
omc_chan_slot zep_omc_int_channel_remap_clear_r(int channel, int acmod,
                                                const PerSlot<float*>& values);

// Spreads a single surround over Ls and Rs.
omc_chan_slot zep_omc_int_channel_remap_split_ms(int channel, int acmod,
                                                 const PerSlot<float*>& values);

// Spreads the Cs of a dependent substream with Ls, Rs and Cs over its own slot and one more.
omc_chan_slot zep_omc_int_channel_remap_split_cs(int channel, int acmod,
                                                 const PerSlot<float*>& values);

// That other slot, and a mode that has both.
omc_chan_slot slot_of_split_cs(int acmod);
int acmod_with_split_cs(int acmod);

}  // namespace omc
