// Completes a frame of the object decoder as PCM.
#pragma once

#include "decoder/objects/frame_plan.h"

namespace omc {

// Puts the LFE in its place, or the delayed bed or silence in place of the objects where the plan
// says so; then applies the gains and converts, in place, to the data type of `out`.
void finish_pcm_output(jocd_ctx& ctx, const FramePlan& plan, const tqs_buffer& bed,
                       tqs_buffer& out);

}  // namespace omc
