// The peak limiter's cross-fade windows and time constants.
#pragma once

#include <array>
#include <cstdint>

namespace omc {

// One-pole coefficients for one step per sub-block, each with its half-life.
struct LimiterCoefficients {
    float ceiling_fall;  // 40 ms
    float ceiling_fall_complement;
    float ceiling_rise;  // 160 ms
    float ceiling_rise_complement;
    float release;    // 5 ms
    float smoothing;  // 10 ms
};

inline constexpr std::array<int32_t, 9> kLimiterRates{192000, 176400, 96000, 88200, 64000,
                                                      48000,  44100,  32000, 24000};

// By rate; null where a sub-block would last too long.
using LimiterCoefficientTable = std::array<const LimiterCoefficients*, kLimiterRates.size()>;

extern const LimiterCoefficientTable zep_omc_int_ap_qvlim_coefs_32;
extern const LimiterCoefficientTable zep_omc_int_ap_qvlim_coefs_40;
extern const LimiterCoefficientTable zep_omc_int_ap_qvlim_coefs_64;
extern const LimiterCoefficientTable zep_omc_int_ap_qvlim_coefs_128;
extern const LimiterCoefficientTable zep_omc_int_ap_qvlim_coefs_256;

// Rising halves of a raised cosine.
extern const std::array<float, 32> zep_omc_int_a_qvlim_win_32;
extern const std::array<float, 40> zep_omc_int_a_qvlim_win_40;
extern const std::array<float, 64> zep_omc_int_a_qvlim_win_64;
extern const std::array<float, 128> zep_omc_int_a_qvlim_win_128;
extern const std::array<float, 256> zep_omc_int_a_qvlim_win_256;

inline constexpr uint32_t kMaxLimiterWindow = 256;

// All that follows from the length of a sub-block.
struct LimiterWindow {
    uint32_t length;
    uint32_t hold_blocks;
    const float* shape;
    const LimiterCoefficientTable* coefficients;
};

// Null for any length but those five.
const LimiterWindow* find_limiter_window(uint32_t length);

}  // namespace omc
