// Checks the caller's buffers against the process mode, and lays the channels of a slice over them.
#pragma once

#include "decoder/api/state/instance.h"

namespace omc {

// Planar channels are `length` samples apart. Returns OK or why zepi_omc_processtimeslice refuses.
int32_t attach_buffers(omc_ctx& instance, omc_out_params& out, int length);

}  // namespace omc
