// Completes a frame of the object decoder in the QMF domain.
#pragma once

#include <cstdint>

#include "decoder/objects/frame_plan.h"

namespace omc {

// Analyses the first blocks of a bed into the QMF output.
void convert_bed(jocd_state& state, const tqs_buffer& bed, uint32_t block_count);

// Puts the bed or silence in place of the objects where the plan says so, then applies the gains
// and limits to full scale. The channels beyond jocd_state::channel_count are silent.
void finish_qmf_output(jocd_ctx& ctx, const FramePlan& plan, const tqs_buffer& bed);

}  // namespace omc
