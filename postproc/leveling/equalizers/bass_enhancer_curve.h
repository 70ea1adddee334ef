// The low shelf of the bass enhancer.
#pragma once

#include "postproc/base/params.h"
#include "postproc/base/rate_config.h"

namespace nuv {

// One gain per analysis band, in the level unit: the full boost well below the cutoff, falling
// above it with a slope set by the width. The switch is not looked at.
PerBand<float> NUV_TVOX_PVT_bass_enhancer_curve(const BassEnhancerParams& params,
                                                const RateConfig& rate);

}  // namespace nuv
