// What the renderer takes from the metadata in force: one record per object, one for the program.
// Fields that do not apply are zero, so that equal meaning gives equal records.
#pragma once

#include <array>
#include <cstdint>

#include "decoder/objects/oamd/code_tables.h"
#include "decoder/objects/oamd/elements.h"
#include "decoder/objects/oamd/program.h"
#include "decoder/objects/oamd/quantise.h"

namespace omc {

enum class ObjectType : uint32_t {
    none = 0,
    bed_channel = 1,
    point = 2,
    extended = 3,
    first_isf = 5,  // a channel of ISF format 1; the other formats follow
    last_isf = 10,
    mixed_bed_channel = 11,  // a bed channel of a program with bed render information
};

constexpr bool is_isf(ObjectType type)
{
    return type >= ObjectType::first_isf && type <= ObjectType::last_isf;
}

// Formats count from 0 here.
constexpr ObjectType isf_type(uint32_t format)
{
    return static_cast<ObjectType>(static_cast<uint32_t>(ObjectType::first_isf) + format);
}

constexpr uint32_t isf_format(ObjectType type)
{
    return static_cast<uint32_t>(type) - static_cast<uint32_t>(ObjectType::first_isf);
}

// Channel ids run on from 1 through all the formats.
constexpr uint32_t first_isf_channel_id(uint32_t format)
{
    uint32_t id = 1;
    for (uint32_t i = 0; i < format; ++i) id += zep_omc_int_OAMDI_ISF_NUM_CHANNELS[i];
    return id;
}

namespace bed_channel {

// The bit number in oamd_bed_mask, plus 1.
// clang-format off
enum Id : uint32_t {
    kL = 1, kR, kC, kLfe, kLs, kRs, kLrs, kRrs, kTfl, kTfr, kTsl, kTsr, kTbl, kTbr, kLw, kRw, kLfe2
};
// clang-format on

}  // namespace bed_channel

// The zone mask index of each zone constraint of the metadata.
inline constexpr std::array<uint32_t, 7> kZoneMaskIndices{0, 3, 2, 4, 1, 5, 6};

// The panners are given a Q12 gain read as Q15, which is this much too small.
inline constexpr float kObjectGainScale = float{kQ15One} / kQ12One;

struct oari_obj_input {
    ObjectType type = ObjectType::none;
    bool active = false;
    int32_t gain = 0;  // Q12
    bool trim_bypass = false;

    // Bed and ISF channels.
    uint32_t channel_id = 0;

    // Points and extended objects.
    OamdPosition position{};
    uint32_t zone_mask_index = 0;
    bool elevation = false;

    // Points.
    bool snap = false;
    int32_t divergence = 0;  // Q15

    // Extended objects.
    std::array<int32_t, 3> size{};  // width, depth and height, Q15
    uint32_t priority_index = 0;    // 0..32

    // Carried for a headphone renderer.
    bool head_tracking = false;
    uint32_t headphone_mode = 0;

    bool operator==(const oari_obj_input&) const = default;
};

// Warp modes from 1 on squeeze the floor's depth on layouts with a single row of surrounds; these
// two render to a rear pair that is not there and fold it into the surrounds.
inline constexpr uint32_t kWarpFoldAcross = 2;
inline constexpr uint32_t kWarpFoldSameSide = 3;

struct LayoutTrim {
    bool manual = false;
    uint32_t centre = 0;  // indices into kTrimDecibels
    uint32_t surround = 0;
    uint32_t height = 0;
    int32_t top_bottom_balance = 0;
    int32_t listener_balance = 0;

    bool operator==(const LayoutTrim&) const = default;
};

using BedMixGains = BedMix<int32_t>;  // Q12

struct oari_prog_input {
    bool distribute_bed_channels = false;
    oamd_bed_mask bed_mask = 0;  // of all beds together
    uint32_t warp_mode = 0;
    TrimMode trim_mode = TrimMode::automatic;
    std::array<LayoutTrim, kTrimConfigCount> trims{};
    bool has_bed_mix = false;
    BedMixGains bed_mix{};

    bool operator==(const oari_prog_input&) const = default;
};

}  // namespace omc
