// Clipping to full scale. Samples are floats whose full scale is 1; clipped there, they fit any
// integer output without wrapping round.
#pragma once

#include "dsp/simd.h"

namespace tqs {

// V is float or a SIMD vector.
template <class V>
ZEP_INLINE V clip_to_full_scale(V samples)
{
    return simd::clamp(samples, -1.0f, 1.0f);
}

}  // namespace tqs
