// Steps on one audio block of one channel, as coefficients or as samples. Full scale is 1.
#pragma once

#include <algorithm>

#include "decoder/core/frame/format.h"
#include "dsp/clip.h"
#include "dsp/simd.h"

namespace omc {

using tqs::clip_to_full_scale;

inline void clear_block(float* block)
{
    std::fill_n(block, kBlockBins, 0.0f);
}

}  // namespace omc
