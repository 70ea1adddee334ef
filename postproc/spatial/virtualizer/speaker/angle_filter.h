// The filter that makes a pair of loudspeakers sound like a pair at a wider angle.
#pragma once

#include "postproc/base/rate_config.h"
#include "postproc/spatial/virtualizer/speaker/pair_matrix.h"

namespace nuv {

struct nuv_tvox_angle_filter {
    PairMatrix matrix;
    // Higher up, a small move of the head undoes the cancellation, so the pair is left alone.
    uint32_t bin_count;
    uint32_t band_count;  // the analysis bands that cover those bins
};

// Degrees from straight ahead. Signs do not matter, and an angle behind counts as its mirror image
// in front.
struct FilterAngles {
    int32_t virtual_speaker;
    int32_t speaker;  // 1 to 30
};

// How far each bin's level is corrected for the cancellation that listeners beside the middle hear.
using LowFrequencyExponents = std::array<float, kHybridBands>;
const LowFrequencyExponents& low_frequency_exponents(const RateConfig& rate);

// Without exponents every bin has unit power.
nuv_tvox_angle_filter NUV_TVOX_PVT_angle_filter_design(const RateConfig& rate, FilterAngles angles,
                                                       const LowFrequencyExponents* exponents);

}  // namespace nuv
