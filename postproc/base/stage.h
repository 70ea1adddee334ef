// The life cycle that every stage of the chain shares.
#pragma once

#include <cstddef>

#include "common/carver.h"
#include "postproc/base/instance_config.h"
#include "postproc/base/params.h"

namespace nuv {

// A stage derives from this, hides the members it needs, and adds its per-block step, which takes
// a `Block&`. The chain calls the members by name; nothing is virtual.
struct Stage {
    // Takes the stage's buffers from `memory`. A size query runs this on a chain on the stack
    // with a dry carver, so it must only store the pointers, and large state belongs in carved
    // memory rather than in the stage. So does state that some configurations leave out.
    void lay_out(zep::Carver& /*memory*/, const InstanceConfig& /*config*/) {}

    // The most that the per-block step carves from Block::scratch.
    static size_t scratch_size(const InstanceConfig& /*config*/) { return 0; }

    // Sets what is fixed for the life of the instance. A reset and a first commit follow.
    void init(const InstanceConfig& /*config*/) {}

    // Refreshes what the stage derives from the parameters.
    void commit(const InstanceConfig& /*config*/, const ParamChange& /*change*/) {}

    // Forgets the signal and keeps what commit derived.
    void reset(const InstanceConfig& /*config*/) {}
};

}  // namespace nuv
