// Keeps a stereo input as it came in, for the virtualizers to blend their output with.
#pragma once

#include "postproc/base/block.h"

namespace nuv {

// The snapshot has to outlive the stages' own scratch, so its room is carved ahead of them.
inline nuv_tvox_band_buffer carve_stereo_snapshot(zep::Carver& scratch)
{
    return carve_band_buffer(scratch, kStereo.total(), kHybridBands);
}

inline void take_stereo_snapshot(Block& block)
{
    if (!block.plan.needs_stereo_snapshot()) return;
    for (const unsigned channel : {kLeft, kRight}) {
        copy_channel(block.stereo_snapshot, channel, block.signal.bands, channel);
    }
}

}  // namespace nuv
