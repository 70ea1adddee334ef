// Carries the parameters that have been set to the modules, at the boundary of a time slice.
#pragma once

#include "decoder/api/state/instance.h"

namespace omc {

// Leaves out the outputs whose layout is about to change.
void zep_omc_int_omc_loadparams(omc_ctx& instance);

// Loads, and has those outputs fade out in this slice, so that they can be loaded for the next.
void zep_omc_int_omc_switchparams(omc_ctx& instance);

}  // namespace omc
