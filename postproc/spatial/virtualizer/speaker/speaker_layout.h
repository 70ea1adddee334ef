// Brings a block to the loudspeakers that a virtual-speaker output mode stands for.
#pragma once

#include "postproc/base/band_buffer.h"
#include "postproc/base/output_mode.h"

namespace nuv {

// The block has at least 5.1.
void arrange_virtual_speakers(nuv_tvox_block_record& signal, OutputMode mode);

}  // namespace nuv
