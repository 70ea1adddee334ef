// The rs feature, reverberation suppression: it lifts a band while its level swells at the pace of
// syllables and lowers it while the level decays.
#pragma once

#include "postproc/base/block.h"
#include "postproc/leveling/bands/band_vector.h"

namespace nuv {

struct nuv_tvox_rs_band_state {
    // The factor that stands for a gain of 0 dB. Factors reach from 16 dB below 1 up to 1.
    static constexpr float kNeutralFactor = 0.5956621f;

    float amount = 0;  // glides to the parameter
    BandVector levels = kSilenceLevel;
    // Of the band-pass, newest first.
    std::array<BandVector, 2> inputs{};
    std::array<BandVector, 2> outputs{};
    BandVector mean_factors = kNeutralFactor;
    BandVector factors = kNeutralFactor;  // smoothed across the bands
};

inline void NUV_TVOX_PVT_band_state_reset(nuv_tvox_rs_band_state& state)
{
    state = {};
}

// Listens to the centre group and gives all groups the same gains.
void suppress_reverberation(nuv_tvox_rs_band_state& state, const Block& block, GroupLevels& groups);

}  // namespace nuv
