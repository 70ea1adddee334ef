// Brings a block to the processing layout of the output mode.
#pragma once

#include "postproc/base/block.h"

namespace nuv {

// Leaves exactly the channels of that layout: folded down, rearranged or padded with silence. A
// block that a virtualizer has rendered is in it already.
void arrange_output_layout(Block& block);

}  // namespace nuv
