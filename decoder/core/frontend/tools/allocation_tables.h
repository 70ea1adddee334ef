// The constant tables of the bit allocation (A/52 Tables 7.6 to 7.16, TS 102 366 Annex E).
#pragma once

#include <array>
#include <cstdint>

#include "common/const_math.h"
#include "decoder/core/frontend/records/channel_block.h"

namespace omc {

inline constexpr std::array<int, 4> zep_omc_int_slowdec{15, 17, 19, 21};
inline constexpr std::array<int, 4> zep_omc_int_fastdec{63, 83, 103, 123};
inline constexpr std::array<int, 4> zep_omc_int_slowgain{1344, 1240, 1144, 1040};
inline constexpr std::array<int, 8> zep_omc_int_fastgain{128, 256, 384, 512, 640, 768, 896, 1024};
inline constexpr std::array<int, 4> zep_omc_int_dbpbtab{0, 1792, 2304, 2816};
inline constexpr std::array<int, 8> zep_omc_int_floortab{752, 688, 624, 560, 496, 368, 240, -2048};
inline constexpr std::array<int, 8> zep_omc_int_deltatab{-512, -384, -256, -128,
                                                         128,  256,  384,  512};

// The end bin of each band.
inline constexpr std::array<uint8_t, kAllocationBands> zep_omc_int_babndtab{
    1,  2,  3,  4,  5,  6,  7,  8,  9,   10,  11,  12,  13,  14,  15,  16, 17,
    18, 19, 20, 21, 22, 23, 24, 25, 26,  27,  28,  31,  34,  37,  40,  43, 46,
    49, 55, 61, 67, 73, 79, 85, 97, 109, 121, 133, 157, 181, 205, 229, 253};

constexpr int allocation_band_start(int band)
{
    return band == 0 ? 0 : zep_omc_int_babndtab[band - 1];
}

// The band that holds a bin below kMaxEndBin.
constexpr int allocation_band_of(int bin)
{
    int band = kAllocationBands - 1;
    while (allocation_band_start(band) > bin) --band;
    return band;
}

// What the weaker of two levels adds to the stronger, by half their difference.
inline constexpr auto zep_omc_int_dsp_latab = zep::ct::table<uint8_t, 256>([](int index) {
    return zep::ct::floor(640.0 / 3 * zep::ct::log10(1 + zep::ct::pow(10, -3.0 * index / 320)));
});

// The three tables below were written down without a copy of the standards at hand. The 44.1 kHz
// thresholds and the AC-3 pointers decode a stream from an unrelated encoder; the other thresholds
// and the AHT pointers have met no such stream.

// The hearing threshold, by fscod and band.
inline constexpr std::array<std::array<int16_t, kAllocationBands>, kSampleRateCodes>
    zep_omc_int_hth{{
        {0x4d0, 0x4d0, 0x440, 0x400, 0x3e0, 0x3c0, 0x3b0, 0x3b0, 0x3a0, 0x3a0, 0x3a0, 0x3a0, 0x3a0,
         0x390, 0x390, 0x390, 0x380, 0x380, 0x370, 0x370, 0x360, 0x360, 0x350, 0x350, 0x340, 0x340,
         0x330, 0x320, 0x310, 0x300, 0x2f0, 0x2f0, 0x2f0, 0x2f0, 0x300, 0x310, 0x340, 0x390, 0x3e0,
         0x420, 0x460, 0x490, 0x4a0, 0x460, 0x440, 0x440, 0x520, 0x800, 0x840, 0x840},
        {0x4f0, 0x4f0, 0x460, 0x410, 0x3e0, 0x3d0, 0x3c0, 0x3b0, 0x3b0, 0x3a0, 0x3a0, 0x3a0, 0x3a0,
         0x3a0, 0x390, 0x390, 0x390, 0x380, 0x380, 0x380, 0x370, 0x370, 0x360, 0x360, 0x350, 0x350,
         0x340, 0x340, 0x320, 0x310, 0x300, 0x2f0, 0x2f0, 0x2f0, 0x2f0, 0x300, 0x320, 0x350, 0x390,
         0x3e0, 0x420, 0x450, 0x4a0, 0x490, 0x460, 0x440, 0x480, 0x630, 0x840, 0x840},
        {0x580, 0x580, 0x4b0, 0x450, 0x420, 0x3f0, 0x3e0, 0x3d0, 0x3c0, 0x3b0, 0x3b0, 0x3b0, 0x3a0,
         0x3a0, 0x3a0, 0x3a0, 0x3a0, 0x3a0, 0x3a0, 0x3a0, 0x390, 0x390, 0x390, 0x390, 0x380, 0x380,
         0x380, 0x370, 0x360, 0x350, 0x340, 0x330, 0x320, 0x310, 0x300, 0x2f0, 0x2f0, 0x2f0, 0x300,
         0x310, 0x330, 0x350, 0x3c0, 0x410, 0x470, 0x4a0, 0x460, 0x440, 0x450, 0x4e0},
    }};

// From the signal-to-mask ratio to the bit allocation pointer.
using BapTable = std::array<uint8_t, 64>;

inline constexpr BapTable zep_omc_int_bta_pvtab{
    0,  1,  1,  1,  1,  1,  2,  2,  3,  3,  3,  4,  4,  5,  5,  6,  6,  6,  6,  7,  7,  7,
    7,  8,  8,  8,  8,  9,  9,  9,  9,  10, 10, 10, 10, 11, 11, 11, 11, 12, 12, 12, 12, 13,
    13, 13, 13, 14, 14, 14, 14, 14, 14, 14, 14, 15, 15, 15, 15, 15, 15, 15, 15, 15};

// The same for the adaptive hybrid transform.
inline constexpr BapTable zep_omc_int_aht_pvtab{
    0,  1,  2,  3,  4,  5,  6,  7,  8,  8,  8,  8,  9,  9,  9,  10, 10, 10, 10, 11, 11, 11,
    11, 12, 12, 12, 12, 13, 13, 13, 13, 14, 14, 14, 14, 15, 15, 15, 15, 16, 16, 16, 16, 17,
    17, 17, 17, 18, 18, 18, 18, 18, 18, 18, 18, 19, 19, 19, 19, 19, 19, 19, 19, 19};

}  // namespace omc
