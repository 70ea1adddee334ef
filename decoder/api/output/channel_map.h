// Channel maps, and the layouts that an independent and a dependent substream can make together.
#pragma once

#include <array>
#include <bit>
#include <cstdint>

#include "decoder/core/backend/back_end.h"
#include "zepdec/decoder/channel_map.h"
#include "zepdec/decoder/parameters.h"

namespace omc {

inline constexpr int kPairBits = ZEPI_OMC_CH_LC_RC | ZEPI_OMC_CH_LRS_RRS | ZEPI_OMC_CH_LSD_RSD |
                                 ZEPI_OMC_CH_LW_RW | ZEPI_OMC_CH_VHL_VHR | ZEPI_OMC_CH_LTS_RTS;
// The full-bandwidth channels beyond 3/2.
inline constexpr int kExtraBits = ZEPI_OMC_CH_BEYOND_5_1 & ~ZEPI_OMC_CH_LFE2;

// The maps of dependent substreams that have rules of their own.
inline constexpr int kMapRearPair = 0x1A00;    // Ls Rs Lrs Rrs
inline constexpr int kMapRearCentre = 0x1900;  // Ls Rs Cs
inline constexpr int kMapHeightPair = 0xA010;  // L R Vhl Vhr
inline constexpr int kMapTopPair = 0x1804;     // Ls Rs Lts Rts
inline constexpr int kMapWidePair = 0xA020;    // L R Lw Rw
inline constexpr int kMapInnerPair = 0xE400;   // L C R Lc Rc

constexpr int without_lfes(int chanmap)
{
    return chanmap & ~(ZEPI_OMC_CH_LFE | ZEPI_OMC_CH_LFE2);
}

constexpr int count_channels(int chanmap)
{
    const auto bits = static_cast<unsigned>(chanmap);
    return std::popcount(bits) + std::popcount(bits & kPairBits);
}

// The bit of one of the five full-bandwidth slots.
constexpr int bit_of_slot(int slot)
{
    return ZEPI_OMC_CH_L >> slot;
}

struct ChannelConfig {
    int acmod;                // of the independent substream
    int dependent_map = 0;    // without its LFEs
    int lfe2_slot = kNoSlot;  // that is free for a second LFE
};

// By output mode.
inline constexpr std::array<ChannelConfig, 29> zep_omc_int_valid_chan_configs{{
    {0},
    {1},
    {2},
    {3},
    {4},
    {5},
    {6},
    {7},
    {kAcmod3_0, 0x4008, 7},
    {kAcmod2_2, 0x1880, 7},
    {kAcmod3_2, 0x1880, 7},
    {kAcmod3_2, 0x4008, 7},
    {kAcmod3_0, kMapInnerPair},
    {kAcmod2_2, kMapWidePair, kSlotC},
    {kAcmod2_2, kMapHeightPair, kSlotC},
    {kAcmod2_2, 0x1840, kSlotC},
    {kAcmod2_2, kMapRearPair, kSlotC},
    {kAcmod3_2, kMapInnerPair},
    {kAcmod3_2, kMapWidePair},
    {kAcmod3_2, kMapHeightPair},
    {kAcmod3_2, 0x1840},
    {kAcmod3_2, kMapRearPair},
    {kAcmod3_2, 0x5888},
    {kAcmod2_2, kMapRearCentre, 7},
    {kAcmod3_2, kMapRearCentre, 7},
    {kAcmod2_2, 0x1980, kSlotC},
    {kAcmod3_2, 0x5908},
    {kAcmod3_2, 0x1980},
    {kAcmod3_2, kMapTopPair},
}};

constexpr bool uses_dependent_substream(int output_mode)
{
    return output_mode == ZEPI_OMC_OUTMODE_AS_CODED || output_mode > ZEPI_OMC_OUTMODE_3_2;
}

// The audio coding mode of an output's first six channels.
constexpr int acmod_of_output(int output_mode)
{
    if (output_mode == ZEPI_OMC_OUTMODE_AS_CODED) return kAcmod3_2;
    return zep_omc_int_valid_chan_configs[output_mode].acmod;
}

// Whether an output has the very channels of a bed for objects. The map is 0 without a dependent
// substream.
bool keeps_full_layout(int output_mode, int acmod, int dependent_map);

// The channels that the back end's downmix feeds.
int zep_omc_int_derive_outputmap(const bed_ctx& bed, bool lfe_on);

}  // namespace omc
