// The memory that integrators are told to set aside for an instance, in bytes. The size queries
// never report less, so that a change to a feature's layout does not move the figures they plan
// with.
#pragma once

#include <cstddef>

#include "postproc/base/instance_config.h"

namespace nuv {

size_t persistent_budget(const InstanceConfig& config);
size_t scratch_budget(const InstanceConfig& config);

}  // namespace nuv
