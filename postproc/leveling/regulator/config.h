// The regulator's time constants and detector curves, one set per rate family.
#pragma once

#include "postproc/base/band_levels.h"
#include "postproc/base/follower.h"
#include "postproc/base/rate_config.h"

namespace nuv {

// How the common threshold follows the peak limiter.
struct RelaxationConfig {
    // The share of the limiter's excess gain reduction by which the threshold falls in one block,
    // from above and from below its floor.
    float pull;
    float deep_pull;
    OnePole recovery;
};

struct StressConfig {
    TwoWayPole smoothing;   // of the relief and of the spectral balance
    float onset_speed_up;   // added to the rising pole's share after a bright onset
    unsigned hold_blocks;   // for which an onset counts
    KneeFollower follower;  // of the band levels and the two envelopes
    BandValues audibility;  // of unmasked distortion, per band; sums to 1
};

struct SibilanceConfig {
    OnePole dull_tracking;  // while the high bands are weak
    OnePole drift;          // otherwise, and of the reference levels
    OnePole release;
};

struct nuv_tvox_regulator_config {
    unsigned band_count;
    RelaxationConfig relaxation;
    KneeFollower fast_detector;
    KneeFollower slow_detector;
    TwoWayPole mean_gain;
    StressConfig stress;
    SibilanceConfig sibilance;
    OnePole gain_smoothing;
};

const nuv_tvox_regulator_config& regulator_config(const RateConfig& rate);

}  // namespace nuv
