// The channel layouts that the mixer core knows, by acmod; 8 stands for 3/4.
#pragma once

#include <array>
#include <cstdint>

namespace omc {

// The mixer addresses every buffer in the order of the decoder's outputs.
enum MixSlot : int32_t {
    kMixL,
    kMixR,
    kMixC,
    kMixLfe,
    kMixLs,
    kMixRs,
    kMixLb,
    kMixRb,
    kMixSlotCount
};

template <class T>
using PerMixSlot = std::array<T, kMixSlotCount>;

inline constexpr int32_t kMixNone = -1;
inline constexpr int kMixAcmodMono = 1;
inline constexpr int kMixAcmodStereo = 2;
inline constexpr int kMixAcmodCount = 9;

// By output mode.
inline constexpr auto zep_omc_int_msmix_acmodtab = [] {
    constexpr int kModeWithBackPair = 21;
    std::array<int32_t, 24> table{};
    table.fill(kMixNone);
    for (int acmod = 1; acmod <= 7; ++acmod) table[acmod] = acmod;
    table[kModeWithBackPair] = 8;
    return table;
}();

// The number of full-bandwidth channels.
inline constexpr std::array<int32_t, kMixAcmodCount> zep_omc_int_msmix_chanary{2, 1, 2, 3, 3,
                                                                               4, 4, 5, 7};

// The slots of those channels, then that of the LFE.
inline constexpr std::array<PerMixSlot<int32_t>, kMixAcmodCount> zep_omc_int_msmix_chantab{{
    {kMixL, kMixR, kMixLfe, kMixNone, kMixNone, kMixNone, kMixNone, kMixNone},
    {kMixC, kMixLfe, kMixNone, kMixNone, kMixNone, kMixNone, kMixNone, kMixNone},
    {kMixL, kMixR, kMixLfe, kMixNone, kMixNone, kMixNone, kMixNone, kMixNone},
    {kMixL, kMixC, kMixR, kMixLfe, kMixNone, kMixNone, kMixNone, kMixNone},
    {kMixL, kMixR, kMixLs, kMixLfe, kMixNone, kMixNone, kMixNone, kMixNone},
    {kMixL, kMixC, kMixR, kMixLs, kMixLfe, kMixNone, kMixNone, kMixNone},
    {kMixL, kMixR, kMixLs, kMixRs, kMixLfe, kMixNone, kMixNone, kMixNone},
    {kMixL, kMixC, kMixR, kMixLs, kMixRs, kMixLfe, kMixNone, kMixNone},
    {kMixL, kMixC, kMixR, kMixLs, kMixRs, kMixLb, kMixRb, kMixLfe},
}};

// Whether the layout has a slot.
inline constexpr auto zep_omc_int_msmix_chan_idtab = [] {
    std::array<PerMixSlot<bool>, kMixAcmodCount> table{};
    for (int acmod = 0; acmod < kMixAcmodCount; ++acmod) {
        for (const int32_t slot : zep_omc_int_msmix_chantab[acmod]) {
            if (slot != kMixNone) table[acmod][slot] = true;
        }
    }
    return table;
}();

constexpr bool can_mix_into(int main_acmod, int associated_acmod)
{
    // Bit 8 - acmod stands for an associated acmod.
    constexpr std::array<uint16_t, kMixAcmodCount> kAllowed{0x00, 0x80, 0xC0, 0xE0, 0xD0,
                                                            0xF8, 0xC4, 0xE6, 0xE6};
    return (kAllowed[main_acmod] >> (8 - associated_acmod) & 1) != 0;
}

}  // namespace omc
