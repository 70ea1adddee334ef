// The Lt/Rt 3D decoder's analysis: how a band divides into direct and diffuse sound.
#pragma once

#include "postproc/spatial/geometry/position.h"
#include "postproc/spatial/upmix/pair/statistics.h"

namespace nuv {

struct PairGains {
    tqs_cplx left;
    tqs_cplx right;
};

struct LtRtSteering {
    // As the pair encodes it: channels in phase point to the front, the left one alone to the left,
    // and a left channel that leads by a quarter turn upwards.
    Direction direction;
    // Takes a source from that direction out of the pair, whatever its phase difference, scaled by
    // the direct share of the band.
    PairGains direct;
    float ear_level_diffuse;
    float height_diffuse;
};

LtRtSteering steer_ltrt(const PairStatistics& pair);

}  // namespace nuv
