// One band of the bass multiband DRC, in the form that processing uses.
#pragma once

#include "postproc/base/params.h"

namespace nuv {

// The fields of `BassDrcBand`, with levels and gains in the level unit.
struct BassDrcCurve {
    bool enable;
    float low_full_level;
    float low_gain;
    float low_knee_level;
    float high_knee_level;
    float high_full_level;
    float high_gain;
    // Decay per block; the band's time is the half-life.
    float attack;
    float release;
    float makeup_gain;
};

BassDrcCurve NUV_TVOX_PVT_time_constants(const BassDrcBand& band, uint32_t base_rate);

}  // namespace nuv
