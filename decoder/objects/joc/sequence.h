// Follows the frames' sequence counter and decides whether a frame is decoded, concealed, muted or
// a new start.
#pragma once

#include <cstdint>

#include "decoder/objects/joc/frame_info.h"

namespace omc {

enum class SequenceState : uint32_t {
    idle,        // no good frame yet
    locked,      // ordinary decoding
    concealing,  // frames are missing; the objects keep their matrices
    muted,       // too many are missing, or the stream has no objects any more
    restart,     // a splice: one silent frame
};

struct jocdec_seq_state {
    uint32_t counter = 0;  // what the last frame carried or should have carried
    uint32_t misses = 0;
    SequenceState state = SequenceState::idle;
};

// One frame. `counter` matters only after a good event. A state that is none of the five stays.
void zep_omc_int_jocdec_update_sequence(jocdec_seq_state& sequence, FrameEvent event,
                                        uint32_t counter, uint32_t concealment_limit);

}  // namespace omc
