// The renderer's names for the cheap 2^x and log2(x), which are exact at the powers of two.
#pragma once

#include "dsp/fast_math.h"

namespace omc {

// Within 0.07 %.
inline float zep_omc_int_hdr_P2powP(float x)
{
    return tqs::fast_exp2_by_terms(x);
}

// 2^(a * b).
inline float zep_omc_int_hdr_P2powLP(float a, float b)
{
    return zep_omc_int_hdr_P2powP(a * b);
}

// x > 0. Within 0.008.
inline float zep_omc_int_hdr_Plog2P(float x)
{
    return tqs::quadratic_log2_by_terms(x);
}

inline float fast_db_to_gain(float decibels)
{
    constexpr float kOctavesPerDecibel = 0.1660964f;
    return zep_omc_int_hdr_P2powLP(decibels, kOctavesPerDecibel);
}

}  // namespace omc
