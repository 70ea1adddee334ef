// The units of object audio metadata (OAMD, ETSI TS 103 420) and the value of each of its codes.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>

#include "common/const_math.h"

namespace omc {

// Results of the OAMD operations that can fail.
inline constexpr uint32_t kOamdOk = 0;
inline constexpr uint32_t kOamdFailed = 1;

// Positions, sizes, priorities and screen factors are Q15; gains are Q12.
inline constexpr int32_t kQ15One = 32768;
inline constexpr int32_t kQ15Max = 32767;
inline constexpr int32_t kQ15Half = 16384;
inline constexpr int32_t kQ12One = 4096;

// Code steps from 0 to 1.
inline constexpr int32_t kXySteps = 62;
inline constexpr int32_t kZSteps = 15;
inline constexpr int32_t kSizeSteps = 31;
inline constexpr int32_t kPrioritySteps = 32;

// Extended precision moves a position by up to two fifths of a step.
inline constexpr int32_t kFineStepsPerStep = 5;
inline constexpr int32_t kMaxFineOffset = 2;

constexpr double decibels_to_q12(double decibels)
{
    return kQ12One * zep::ct::db_to_gain(decibels);
}

// Entry k is (k - zero_index) / steps in Q15, held within lowest..32767.
template <size_t Size>
constexpr std::array<int16_t, Size> q15_steps(int steps, int zero_index = 0, int lowest = 0)
{
    return zep::ct::table<int16_t, Size>([=](int k) {
        const double value = zep::ct::floor(double{kQ15One} * (k - zero_index) / steps + 0.5);
        return std::clamp<double>(value, lowest, kQ15Max);
    });
}

inline constexpr auto zep_omc_int_oamd_6bit_unsigned_to_oari_Q15 = q15_steps<64>(kXySteps);
inline constexpr auto zep_omc_int_oamd_4bit_unsigned_to_oari_Q15 = q15_steps<16>(kZSteps);
inline constexpr auto zep_omc_int_oamd_5bit_to_oari_Q15 = q15_steps<32>(kSizeSteps);
inline constexpr auto zep_omc_int_oamd_priority_Q15 = q15_steps<32>(kPrioritySteps);

// Indexed by 5 * code + fine offset + 2.
inline constexpr auto zep_omc_int_oamd_xy_extp_pos_unsigned_to_q15 =
    q15_steps<315>(kXySteps * kFineStepsPerStep, kMaxFineOffset);
inline constexpr auto zep_omc_int_oamd_z_extp_pos_unsigned_to_q15 =
    q15_steps<80>(kZSteps * kFineStepsPerStep, kMaxFineOffset, -kQ15Max);

// Whole decibels from -49 to +15.
inline constexpr int kUnityGainIndex = 49;
inline constexpr auto zep_omc_int_OAMDI_GAIN_CODE_TO_Q12 = zep::ct::table<int16_t, 65>(
    [](int k) { return zep::ct::floor(decibels_to_q12(k - kUnityGainIndex)); });

// In samples.
inline constexpr std::array<uint16_t, 16> zep_omc_int_OAMDI_RAMP_DURATION_TABLE{
    32, 64, 128, 256, 320, 480, 1000, 1001, 1024, 1600, 1601, 1602, 1920, 2000, 2002, 2048};

// Channels of the intermediate spatial formats (ISF) 1 to 6.
inline constexpr std::array<uint32_t, 6> zep_omc_int_OAMDI_ISF_NUM_CHANNELS{4, 8, 10, 14, 15, 30};

// A trim index is the trim code plus 1; index 0 is no trim.
inline constexpr std::array<float, 17> kTrimDecibels{
    0, 6, 3, 1.5f, 0.75f, -0.75f, -1.5f, -3, -4.5f, -6, -7.5f, -9, -10.5f, -12, -13.5f, -15, -36};
inline constexpr auto zep_omc_int_OAMDI_TRIM_TO_LINEAR_GAIN = zep::ct::table<int32_t, 17>(
    [](int index) { return zep::ct::round(decibels_to_q12(kTrimDecibels[index])); });

// The divergence codes that have a two-bit form.
inline constexpr std::array<uint32_t, 4> zep_omc_int_OAMDI_DIV_TABLE_TO_CODE{26, 29, 32, 63};

// clang-format off
inline constexpr std::array<int16_t, 64> zep_omc_int_OAMDI_DIV_CODE_TO_AMOUNT{
        0,     0,    66,   117,   209,   331,   467,   659,   829,  1042,  1309,  1643,  2059,
     2302,  2573,  2872,  3202,  3564,  3960,  4391,  4856,  5354,  5882,  6437,  7014,  7605,
     8204,  8803,  9394,  9970, 10524, 11051, 11548, 12011, 12441, 12835, 13197, 13525, 13823,
    14092, 14335, 14553, 14748, 14924, 15081, 15221, 15347, 15459, 15559, 15649, 15728, 15799,
    15863, 15970, 16055, 16123, 16176, 16219, 16267, 16301, 16332, 16355, 16368, 16384};

// Level of the left and right source against the centre, per divergence code.
inline constexpr std::array<int16_t, 64> zep_omc_int_OAMDI_DIV_CODE_TO_LR_C_DB{
    -330, -330, -50, -45, -40, -36, -33, -30, -28, -26, -24, -22, -20, -19, -18, -17,
     -16,  -15, -14, -13, -12, -11, -10,  -9,  -8,  -7,  -6,  -5,  -4,  -3,  -2,  -1,
       0,    1,   2,   3,   4,   5,   6,   7,   8,   9,  10,  11,  12,  13,  14,  15,
      16,   17,  18,  19,  20,  22,  24,  26,  28,  30,  33,  36,  40,  45,  50,  90};
// clang-format on

}  // namespace omc
