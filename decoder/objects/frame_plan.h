// What one frame of the object decoder turns out to be, as its output stages need to know it.
#pragma once

#include <cstdint>

#include "decoder/objects/object_decoder.h"
#include "decoder/objects/output_switch.h"

namespace omc {

inline constexpr uint32_t kObjectFrameBlocks = 6;
inline constexpr uint32_t kSlotsPerBlock = kFrameSlots / kObjectFrameBlocks;
inline constexpr uint32_t kObjectBlockSamples = kSlotsPerBlock * kSlotSamples;

struct FramePlan {
    uint32_t block_count = 0;
    bool primed = false;  // the bed is in the QMF output already
    Decoding decoding = Decoding::not_run;
    // As the switch decided them (OutputSwitch).
    Transition transition = Transition::first_bed;
    bool leaves_objects = false;
    ObjectOutput out_kind = ObjectOutput::channel_bed;
    uint32_t channel_count = 0;  // with an LFE that the metadata may not have
};

}  // namespace omc
