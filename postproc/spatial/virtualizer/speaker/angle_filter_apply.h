// Applies an angle filter to what a pair of channels does not have in common, so that centred
// content stays unfiltered.
#pragma once

#include "postproc/spatial/virtualizer/speaker/angle_filter.h"

namespace nuv {

// Smoothed energies.
struct nuv_tvox_angle_filter_state {
    PerBand<float> mid{};
    PerBand<float> side{};
};

// A channel of a block and the one after it, from a bin upwards.
struct ChannelPair {
    const nuv_tvox_band_buffer& bands;
    unsigned left;
    unsigned start_bin;
};

void NUV_TVOX_PVT_angle_filter_apply(nuv_tvox_angle_filter_state& state, const ChannelPair& pair,
                                     const nuv_tvox_angle_filter& filter, const RateConfig& rate);

}  // namespace nuv
