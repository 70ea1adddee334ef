// What each output mode renders to.
#pragma once

#include <array>
#include <cstdint>

#include "zepdec/postproc.h"

namespace nuv {

using OutputMode = nuv_tvox_output_mode;

inline constexpr uint32_t kOutputModes = 16;

// The layout word of the processing channels, ahead of the mix matrix.
constexpr uint32_t output_mode_layout(OutputMode mode)
{
    constexpr std::array<uint32_t, kOutputModes> kLayouts{
        NUV_TVOX_LAYOUT_1_0,   NUV_TVOX_LAYOUT_2_0,   NUV_TVOX_LAYOUT_2_0,   NUV_TVOX_LAYOUT_5_1,
        NUV_TVOX_LAYOUT_5_1,   NUV_TVOX_LAYOUT_7_1,   NUV_TVOX_LAYOUT_5_1_2, NUV_TVOX_LAYOUT_7_1_2,
        NUV_TVOX_LAYOUT_2_0,   NUV_TVOX_LAYOUT_2_0,   NUV_TVOX_LAYOUT_5_1,   NUV_TVOX_LAYOUT_5_1_2,
        NUV_TVOX_LAYOUT_5_1_4, NUV_TVOX_LAYOUT_7_1_4, NUV_TVOX_LAYOUT_5_1_4, NUV_TVOX_LAYOUT_7_1_4,
    };
    return kLayouts[mode];
}

constexpr uint32_t output_mode_channels(OutputMode mode)
{
    return output_mode_layout(mode) & 0xF;  // the lowest nibble of a layout word is its total
}

constexpr bool is_headphone_mode(OutputMode mode)
{
    return mode == NUV_TVOX_MODE_HEADPHONE || mode == NUV_TVOX_MODE_HEADPHONE_HEIGHT;
}

// The modes that the advanced speaker virtualizer can render, to two channels.
constexpr bool allows_advanced_speaker(OutputMode mode)
{
    return mode == NUV_TVOX_MODE_VIRTUAL_5_1 || mode == NUV_TVOX_MODE_VIRTUAL_5_1_2;
}

constexpr bool is_speaker_virtualizer_mode(OutputMode mode)
{
    return allows_advanced_speaker(mode) || mode == NUV_TVOX_MODE_VIRTUAL_5_1_4 ||
           mode == NUV_TVOX_MODE_VIRTUAL_7_1_4;
}

}  // namespace nuv
