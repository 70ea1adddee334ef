// The speaker layouts of the Lt/Rt 3D decoder.
#pragma once

#include <span>

#include "postproc/base/dimensions.h"
#include "postproc/base/layout.h"
#include "zepdec/dsp/types.h"

namespace nuv {

// Direct sound is panned on three rings of evenly spaced virtual speakers: middle, upper and lower,
// in this order. Each ring starts at the front and counts leftwards.
inline constexpr unsigned kMiddleRingSpeakers = 9;
inline constexpr unsigned kOuterRingSpeakers = 5;
inline constexpr unsigned kVirtualSpeakers = kMiddleRingSpeakers + 2 * kOuterRingSpeakers;

// From each virtual speaker to the output channels. The lower ring plays at ear level.
using PanningBasis = std::array<PerChannel<float>, kVirtualSpeakers>;

// The diffuse sound of one output channel.
struct DiffuseFeed {
    tqs_cplx from_left;
    tqs_cplx from_right;
    // Weights of the input of one and of two blocks ago; their squares sum to 1.
    float one_block_ago;
    float two_blocks_ago;
};

struct nuv_tvox_ltrt3d_config {
    ChannelLayout layout;
    std::span<const DiffuseFeed> diffuse;  // per channel
    const PanningBasis* basis;
};

extern const nuv_tvox_ltrt3d_config kLtRt3dTo5_1_2, kLtRt3dTo7_1_4;

}  // namespace nuv
