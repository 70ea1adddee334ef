// The levelling stage of a block for which no feature needs band levels.
#pragma once

#include "postproc/base/block.h"

namespace nuv {

// Scales the whole block by the headroom and by the attenuation in its gain budget.
void apply_headroom(Block& block);

}  // namespace nuv
