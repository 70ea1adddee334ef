// What the steps of the output tail work on: the channels that carry signal, each a group of its
// own, with their levels and the gains gathered for them.
#pragma once

#include "postproc/base/band_levels.h"

namespace nuv {

struct OutputLevels : GroupLevels {
    // The channel of each group; the inverse of group_of.
    PerChannel<unsigned> channel_of;
    // For the regulator's stress and sibilance detectors: the levels ahead of the equalizers.
    // Filled only while the speaker-distortion switch is on.
    nuv_tvox_band_levels detector_levels;
};

}  // namespace nuv
