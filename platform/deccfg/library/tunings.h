// The stand-in's tunings of the post-processor.
#pragma once

#include "deccfg/dec_config.h"

namespace korva {

enum class Endpoint { speaker, mono_speaker, headphone };

NuvParamCache off_tuning();
NuvParamCache device_tuning(Endpoint endpoint, Profile profile, bool has_output_level);

}  // namespace korva
