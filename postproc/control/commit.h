// Carries the pending parameters over to the processing side.
#pragma once

#include "postproc/control/state.h"

namespace nuv {

// On the processing thread, with the mutex held or before the instance is shared. Does nothing
// unless a parameter has changed.
void NUV_TVOX_PVT_params_commit(nuv_tvox_state& state);

// Hands the chain's meters to the read-back functions, after anything that may have moved them.
void publish_meters(nuv_tvox_state& state);

}  // namespace nuv
