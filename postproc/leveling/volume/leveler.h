// The volume leveler: a slow gain that brings the programme to its target, and on top of it a
// compressor for every group and band. All gains are on the loudness scale.
#pragma once

#include "postproc/leveling/volume/analysis.h"
#include "postproc/leveling/volume/leveler_curve.h"

namespace nuv {

struct nuv_tvox_volume_gain_state {
    PerVolumeGroup<GainPair<BandVector>> bands;
    PerVolumeGroup<GainPair<float>> broadband;
    bool allows_fast_release = true;
    uint32_t quiet_blocks = 0;
};

struct LevelerSettings {
    nuv_tvox_leveler_curve curve;
    nuv_tvox_leveler_time_coefs time_coefs;
    float programme_gain;
    float steering_cut;  // taken off every gain
    float gain_floor;
};

// `slow` is the long-term loudness. Writes the band gains of every group.
void run_leveler(nuv_tvox_volume_gain_state& state, const nuv_tvox_volume_rate_params& params,
                 const LevelerSettings& settings, const VolumeAnalysis& analysis,
                 const PerVolumeGroup<Loudness>& slow, PerVolumeGroup<BandVector>& gains);

}  // namespace nuv
