// Pans the direct sound of the Lt/Rt 3D decoder on the speakers.
#pragma once

#include "postproc/spatial/geometry/position.h"
#include "postproc/spatial/upmix/ltrt3d/config.h"

namespace nuv {

// Gains from -1 to 1.
PerChannel<float> pan_encoded_direction(Direction encoded, const PanningBasis& basis);

}  // namespace nuv
