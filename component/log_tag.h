// The tag under which the component class and its factory log.
#pragma once

#include "platform/log_level.h"

namespace android {

inline constexpr const char* kLogTag = "C2SoftZepDec";

}  // namespace android
