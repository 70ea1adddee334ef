// Evaluates the advanced virtualizer's head for a position.
#pragma once

#include "postproc/spatial/virtualizer/advanced/tuning.h"

namespace nuv {

struct EarScales {
    float distance = 1;  // metres per unit of position
    float delay = 1;
    float delay_weight = 1;
    float head_size = 1;
};

struct EarView {
    PerEar<Basis> bases;  // of the direction from each ear to the source
    float delay;          // between the ears, in samples
    bool left_is_farther;
};

// With an ear offset of 0 the position must be a unit vector.
EarView NUV_TVOX_PVT_advvirt_ear_basis(const nuv_tvox_advvirt_model& model, Position source,
                                       const EarScales& scales);

float dot(const Basis& a, const Basis& b);

}  // namespace nuv
