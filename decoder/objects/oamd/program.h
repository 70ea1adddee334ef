// The program assignment: which channel beds, ISF bed and dynamic objects a program consists of.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>

namespace omc {

// One bit per channel of a bed, in the order
// L, R, C, LFE, Ls, Rs, Lrs, Rrs, Tfl, Tfr, Tsl, Tsr, Tbl, Tbr, Lw, Rw, LFE2.
using oamd_bed_mask = uint64_t;

inline constexpr uint32_t kBedChannelCount = 17;
inline constexpr oamd_bed_mask kBedFronts = 0x3;
inline constexpr oamd_bed_mask kBedCentre = 0x4;
inline constexpr oamd_bed_mask kBedLfe = 0x8;
inline constexpr oamd_bed_mask kBedSurrounds = 0x30;
inline constexpr oamd_bed_mask kBedRears = 0xC0;
inline constexpr oamd_bed_mask kBedTopFronts = 0x300;
inline constexpr oamd_bed_mask kBedTopSides = 0xC00;
inline constexpr oamd_bed_mask kBedTopBacks = 0x3000;
inline constexpr oamd_bed_mask kBedWides = 0xC000;
inline constexpr oamd_bed_mask kBedLfe2 = 0x10000;
inline constexpr oamd_bed_mask kBedAnyLfe = kBedLfe | kBedLfe2;
// The left member of every pair.
inline constexpr oamd_bed_mask kBedLefts = 0x5551;

inline constexpr uint32_t kMaxBeds = 9;

struct oamdi_prog_assign {
    uint16_t dynamic_object_count = 0;
    bool distribute_bed_channels = false;  // spread each over the speakers around its own
    uint16_t bed_count = 0;
    std::array<oamd_bed_mask, kMaxBeds> bed_masks{};
    uint32_t isf_index = 0;  // 1..6, or 0 without an ISF bed

    std::span<const oamd_bed_mask> beds() const
    {
        return {bed_masks.data(), std::min<size_t>(bed_count, kMaxBeds)};
    }
};

// The channel groups that occur in some bed.
struct oamdi_bed_object_presence {
    bool top_front = false;
    bool top_back = false;
    bool top_side = false;
    bool rear_surround = false;
    bool wide = false;
    bool lfe = false;
};

bool zep_omc_int_lfe_only_bed(oamd_bed_mask mask);
// Whether every pair is complete or absent.
bool zep_omc_int_oamdi_is_std_chan_assign(oamd_bed_mask mask);
uint32_t zep_omc_int_oamdi_get_bed_channels_count(oamd_bed_mask mask);
oamdi_bed_object_presence groups_of(oamd_bed_mask mask);

// Whether the program has nothing but dynamic objects and perhaps an LFE.
bool zep_omc_int_dyn_objs_prog_only(const oamdi_prog_assign& program);
// Whether the program has more than `most` objects, bed and ISF channels included.
bool zep_omc_int_oamdi_prog_assign_check_num_objs(const oamdi_prog_assign& program, uint32_t most);
uint32_t isf_channel_count(const oamdi_prog_assign& program);
oamd_bed_mask union_of_beds(const oamdi_prog_assign& program);

}  // namespace omc
