// Cheap polynomial approximations of 2^x and log2(x), exact at the powers of two.
#pragma once

#include <cstdint>

namespace omc {

// Within 0.07 %.
float zep_omc_int_hdr_P2powP(float x);
// 2^(a * b).
float zep_omc_int_hdr_P2powLP(float a, float b);
// out[i] = 2^(in[i] * scale).
void zep_omc_int_hdr_vec_P2powPLPU(float* out, const float* in, uint32_t count, float scale);

// x > 0. Within 0.008, and within 0.0009.
float zep_omc_int_hdr_Plog2P(float x);
float zep_omc_int_hdr_Plog2P_poly3(float x);

inline float fast_db_to_gain(float decibels)
{
    constexpr float kOctavesPerDecibel = 0.1660964f;
    return zep_omc_int_hdr_P2powLP(decibels, kOctavesPerDecibel);
}

}  // namespace omc
