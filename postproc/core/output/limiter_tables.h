// The peak limiter's cross-fade ramps and smoothing coefficients.
#pragma once

#include <cstdint>

#include "postproc/base/follower.h"

namespace nuv {

// A rising sin^2 in Q15 steps. Null unless `length` is 32, 40, 64, 128 or 256.
const float* NUV_TVOX_PVT_limiter_ramp_table(unsigned length);

// Per sub-block.
struct LimiterCoefficients {
    OnePole slow_attack;
    OnePole slow_release;
    OnePole release;
};

// Null when the pair has no row.
const LimiterCoefficients* NUV_TVOX_PVT_limiter_coef_rows(uint32_t sample_rate, unsigned length);

}  // namespace nuv
