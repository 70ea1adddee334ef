// Which upmixer a block gets, given its layout, the output mode and the switches.
#pragma once

#include "postproc/base/params.h"
#include "postproc/spatial/upmix/ltrt3d/config.h"
#include "postproc/spatial/upmix/surround/config.h"

namespace nuv {

// Descriptors are compared by address.
struct nuv_tvox_upmixer_descriptor {
    // Exactly one of the two.
    const nuv_tvox_sd_config* surround;
    const nuv_tvox_ltrt3d_config* ltrt3d;

    ChannelLayout source;
    ChannelLayout target;
    // The fixed upmix of the bands above the hybrid ones: a row of source.total() gains for each
    // channel of the target. Null where they stay in their channels.
    const float* upper_matrix;
};

// Null for none.
const nuv_tvox_upmixer_descriptor* select_upmixer(ChannelLayout input, const Params& params);

// A virtualizer follows, which the decorrelated part of the ambience would only blur.
bool wants_reduced_ambience(OutputMode mode);

}  // namespace nuv
