// The platform's channel masks that are supported, and what each means to the post-processor.
#pragma once

#include <array>
#include <bit>
#include <cstdint>

#include "zepdec/postproc/types.h"

namespace korva {

using output_channel_mask = uint32_t;

inline constexpr output_channel_mask kMaskStereo = 0x3;
inline constexpr output_channel_mask kMask5_1 = 0x3F;
inline constexpr output_channel_mask kMask7_1 = 0x63F;
inline constexpr output_channel_mask kMask5_1_2 = 0xC003F;
inline constexpr output_channel_mask kMask7_1_2 = 0xC063F;
inline constexpr output_channel_mask kMask5_1_4 = 0x2D03F;
inline constexpr output_channel_mask kMask7_1_4 = 0x2D63F;

struct MaskInfo {
    output_channel_mask mask;
    nuv_tvox_channel_layout layout;
    nuv_tvox_output_mode mode;  // that renders to this layout without a virtualizer
};

inline constexpr std::array<MaskInfo, 7> kSupportedMasks{{
    {kMaskStereo, NUV_TVOX_LAYOUT_2_0, NUV_TVOX_MODE_STEREO},
    {kMask5_1, NUV_TVOX_LAYOUT_5_1, NUV_TVOX_MODE_5_1},
    {kMask7_1, NUV_TVOX_LAYOUT_7_1, NUV_TVOX_MODE_7_1},
    {kMask5_1_2, NUV_TVOX_LAYOUT_5_1_2, NUV_TVOX_MODE_5_1_2},
    {kMask7_1_2, NUV_TVOX_LAYOUT_7_1_2, NUV_TVOX_MODE_7_1_2},
    {kMask5_1_4, NUV_TVOX_LAYOUT_5_1_4, NUV_TVOX_MODE_5_1_4},
    {kMask7_1_4, NUV_TVOX_LAYOUT_7_1_4, NUV_TVOX_MODE_7_1_4},
}};

// Null for an unsupported mask.
constexpr const MaskInfo* findMask(output_channel_mask mask)
{
    for (const MaskInfo& info : kSupportedMasks) {
        if (info.mask == mask) return &info;
    }
    return nullptr;
}

// 0 for an unsupported mask.
constexpr unsigned channelCount(output_channel_mask mask)
{
    return findMask(mask) != nullptr ? std::popcount(mask) : 0;
}

}  // namespace korva
