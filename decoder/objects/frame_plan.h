// What one frame of the object decoder turns out to be, as its output stages need to know it.
#pragma once

#include <cstdint>

#include "decoder/objects/object_decoder.h"

namespace omc {

inline constexpr uint32_t kObjectFrameBlocks = 6;
inline constexpr uint32_t kSlotsPerBlock = kFrameSlots / kObjectFrameBlocks;
inline constexpr uint32_t kObjectBlockSamples = kSlotsPerBlock * kSlotSamples;

enum class Transition : uint32_t {
    objects,
    steady_bed,
    bed_to_objects,
    objects_to_bed,
    first_bed,    // the stream starts without objects
    undecodable,  // silence in place of objects
    short_frame,
};

struct FramePlan {
    uint32_t block_count = 0;
    bool primed = false;   // the bed is in the QMF output already
    bool decoded = false;  // the JOC decoder has run through the frame
    // Objects end here. Unlike the transition, this holds for a short frame too.
    bool leaves_objects = false;
    Transition transition = Transition::first_bed;
    ObjectOutput out_kind = ObjectOutput::channel_bed;
    uint32_t channel_count = 0;  // with an LFE that the metadata may not have
};

}  // namespace omc
