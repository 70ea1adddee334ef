// The arctangent approximation with which the upmixers' direction maps are tuned.
#pragma once

#include <algorithm>
#include <cmath>

namespace nuv {

// atan2(y, x) in turns, -0.5 to 0.5. It is exact on the axes and 0 at the origin.
inline float approximate_turns(float y, float x)
{
    const float along = std::abs(x);
    const float across = std::abs(y);
    if (along == 0 && across == 0) return 0;

    const float slope = std::min(along, across) / std::max(along, across);
    float turns = slope * (0.16864014f - 0.043182373f * slope);
    if (along <= across) turns = 0.25f - turns;
    if (x < 0) turns = 0.5f - turns;
    return y < 0 ? -turns : turns;
}

}  // namespace nuv
