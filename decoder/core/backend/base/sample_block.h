// Steps on one audio block of one channel, as coefficients or as samples. Full scale is 1.
#pragma once

#include <algorithm>

#include "decoder/core/frame/format.h"
#include "dsp/simd.h"

namespace omc {

template <class V>
ZEP_INLINE V clip(V samples)
{
    return simd::clamp(samples, -1.0f, 1.0f);
}

inline void clear_block(float* block)
{
    std::fill_n(block, kBlockBins, 0.0f);
}

}  // namespace omc
