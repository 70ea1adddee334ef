// Dimensions, codes and tables of the AC-3 and E-AC-3 formats (ATSC A/52, ETSI TS 102 366).
#pragma once

#include <array>
#include <cstdint>

#include "common/const_math.h"

namespace omc {

inline constexpr int kSyncWord = 0x0B77;
inline constexpr int kWordBits = 16;
inline constexpr int kMaxFrameWords = 2048;

inline constexpr int kMaxBlocks = 6;
// Transform coefficients per channel and block, and the samples that they turn into.
inline constexpr int kBlockBins = 256;
inline constexpr int kMaxEndBin = 253;
inline constexpr int kLfeEndBin = 7;
inline constexpr int kMaxFullChannels = 5;
inline constexpr int kMaxCodedChannels = kMaxFullChannels + 1;
// Dual mono carries two programs, each with loudness and range words of its own.
inline constexpr int kMaxFramePrograms = 2;

// Audio coding modes, as front/surround channel counts.
enum Acmod : int {
    kAcmodDualMono,
    kAcmod1_0,
    kAcmod2_0,
    kAcmod3_0,
    kAcmod2_1,
    kAcmod3_1,
    kAcmod2_2,
    kAcmod3_2,
    kAcmodCount
};

constexpr bool has_three_front_channels(int acmod)
{
    return acmod > kAcmod2_0 && (acmod & 1) != 0;
}

constexpr bool has_surround_channels(int acmod)
{
    return acmod >= kAcmod2_1;
}

enum StreamType : int { kIndependentStream, kDependentStream, kConvertedAc3Stream };

// The alternate bit stream syntax of A/52 Annex D.
inline constexpr int kAlternateBsid = 6;

constexpr bool is_ac3_bsid(int bsid)
{
    return bsid <= 8;
}

constexpr bool is_eac3_bsid(int bsid)
{
    return bsid >= 11 && bsid <= 16;
}

// The loudspeaker that a coded channel belongs to. A single surround takes kSlotLs.
enum omc_chan_slot : int {
    kNoSlot = -1,
    kSlotL,
    kSlotC,
    kSlotR,
    kSlotLs,
    kSlotRs,
    kSlotLfe,
    kSlotCount
};

inline constexpr int kSampleRateCodes = 3;
inline constexpr int kFrameSizeCodes = 38;

// In Hz, by fscod.
inline constexpr std::array<int, kSampleRateCodes> zep_omc_int_gbl_sampratetab{48000, 44100, 32000};

// Seconds per block in Q19, by fscod.
inline constexpr auto zep_omc_int_sec_duration_per_blk_table =
    zep::ct::table<int, kSampleRateCodes>(
        [](int fscod) { return (kBlockBins << 19) / zep_omc_int_gbl_sampratetab[fscod]; });

// AC-3 frame sizes in words, by fscod and frmsizecod (A/52 Table 5.18).
inline constexpr auto zep_omc_int_gbl_frmsizetab = [] {
    constexpr int kKilobitRates[]{32,  40,  48,  56,  64,  80,  96,  112, 128, 160,
                                  192, 224, 256, 320, 384, 448, 512, 576, 640};
    std::array<std::array<uint16_t, kFrameSizeCodes>, kSampleRateCodes> words{};
    for (int code = 0; code < kFrameSizeCodes; ++code) {
        const int rate = kKilobitRates[code / 2];
        words[0][code] = static_cast<uint16_t>(2 * rate);
        words[1][code] = static_cast<uint16_t>(320 * rate / 147 + code % 2);
        words[2][code] = static_cast<uint16_t>(3 * rate);
    }
    return words;
}();

// Full-bandwidth channels, by acmod.
inline constexpr std::array<int, kAcmodCount> zep_omc_int_gbl_chanary{2, 1, 2, 3, 3, 4, 4, 5};

// The slot of each coded channel, by acmod. The LFE follows the full-bandwidth channels.
inline constexpr std::array<std::array<omc_chan_slot, kMaxCodedChannels>, kAcmodCount>
    zep_omc_int_gbl_chantab{{
        {kSlotL, kSlotR, kSlotLfe, kNoSlot, kNoSlot, kNoSlot},
        {kSlotC, kSlotLfe, kNoSlot, kNoSlot, kNoSlot, kNoSlot},
        {kSlotL, kSlotR, kSlotLfe, kNoSlot, kNoSlot, kNoSlot},
        {kSlotL, kSlotC, kSlotR, kSlotLfe, kNoSlot, kNoSlot},
        {kSlotL, kSlotR, kSlotLs, kSlotLfe, kNoSlot, kNoSlot},
        {kSlotL, kSlotC, kSlotR, kSlotLs, kSlotLfe, kNoSlot},
        {kSlotL, kSlotR, kSlotLs, kSlotRs, kSlotLfe, kNoSlot},
        {kSlotL, kSlotC, kSlotR, kSlotLs, kSlotRs, kSlotLfe},
    }};

// In an E-AC-3 channel map the full-bandwidth slots count down from the top bit.
inline constexpr int kChanmapLeft = 0x8000;
inline constexpr int kChanmapLfe = 0x0001;

// The channel map of the full-bandwidth channels, by acmod.
inline constexpr auto zep_omc_int_bsid_acmod2chanmap_tbl =
    zep::ct::table<uint16_t, kAcmodCount>([](int acmod) {
        int map = 0;
        for (int ch = 0; ch < zep_omc_int_gbl_chanary[acmod]; ++ch) {
            map |= kChanmapLeft >> zep_omc_int_gbl_chantab[acmod][ch];
        }
        return map;
    });

// Between the 3-bit Lt/Rt and Lo/Ro mix level codes and the 2-bit cmixlev and surmixlev.
inline constexpr std::array<int, 8> zep_omc_int_gbl_lxrx2cmix_tab{0, 0, 0, 0, 0, 1, 2, 2};
inline constexpr std::array<int, 8> zep_omc_int_gbl_lxrx2surmix_tab{0, 0, 0, 0, 0, 1, 1, 2};
inline constexpr std::array<int, 3> zep_omc_int_gbl_cmix2lxrx_tab{4, 5, 6};
inline constexpr std::array<int, 3> zep_omc_int_gbl_surmix2lxrx_tab{4, 6, 7};

// 2^-n and 2^n.
inline constexpr auto zep_omc_int_gbl_rshftab =
    zep::ct::table<float, 33>([](int n) { return zep::ct::exp2(-n); });
inline constexpr auto zep_omc_int_gbl_lshftab =
    zep::ct::table<float, 33>([](int n) { return zep::ct::exp2(n); });

// The blocks of an AC-3 frame that have to lie in the section that crc1 covers (A/52 clause 5.5).
inline constexpr int kProtectedBlocks = 2;

// The word at which the section that crc1 covers ends. It is not 5/8 rounded: each term truncates.
constexpr int five_eighths_point(int frame_words)
{
    return (frame_words >> 1) + (frame_words >> 3);
}

}  // namespace omc
