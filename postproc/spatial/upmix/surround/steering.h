// The surround decoder's analysis: what part of a band is direct sound, where that comes from, and
// how much of an onset there is.
#pragma once

#include "postproc/spatial/upmix/pair/statistics.h"
#include "postproc/spatial/upmix/surround/matrix_set.h"

namespace nuv {

struct nuv_tvox_sd_tuning {
    const PerBand<OnePole>& band_smoothing;
    OnePole slow_smoothing;  // also the decay of an onset
};

nuv_tvox_sd_tuning surround_tuning(const RateConfig& rate);

struct BandTracker {
    PairStatistics smoothed;
    float slow_power = 0;
    float onset = 0;  // 0 to 1

    void follow(const PairStatistics& block, OnePole smoothing, OnePole slow_smoothing);
};

// The symmetric matrix that takes the direct part out of a pair: the projection on its principal
// axis, scaled by how directional it is. What it leaves is the ambience.
struct DirectShare {
    float left;
    float right;
    float cross;
};

DirectShare direct_share(const PairStatistics& pair);

const PanRegion& find_region(std::span<const PanRegion> regions, const PairStatistics& pair);

// Of the two matrices of an AmbienceMix.
struct AmbienceWeights {
    float steady;
    float transient;
};

// `attenuate` takes up to 2 dB off steady ambience.
AmbienceWeights ambience_weights(float onset, float correlation, bool attenuate);

}  // namespace nuv
