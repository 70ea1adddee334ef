// The work of one time slice on the main program and on the associated one.
#pragma once

#include "decoder/api/state/instance.h"

namespace omc {

// The main substream has taken its frame. Decodes, converts to AC-3 and decodes the objects.
void zep_omc_int_mainprogram_process(omc_ctx& instance, omc_out_params& out);

// Returns whether it was decoded; if not, the status of its outputs says why.
bool zep_omc_int_assocprogram_process(omc_ctx& instance, omc_out_params& out);

}  // namespace omc
