// The elevation cue that makes a height channel sound from above on an ear-level loudspeaker.
#pragma once

#include <array>

#include "postproc/base/rate_config.h"

namespace nuv {

// A linear gain per hybrid band.
using HybridGains = std::array<float, kHybridBands>;

// Null for mode 0. Mode 2 is the square of the filter of the other modes.
const HybridGains* height_filter(const RateConfig& rate, uint32_t mode);

}  // namespace nuv
