// One block of the volume leveler, the volume modeler and the intelligent equalizer, which share a
// model of loudness and one state.
#pragma once

#include "postproc/leveling/volume/intelligent_equalizer.h"
#include "postproc/leveling/volume/leveler.h"
#include "postproc/leveling/volume/modeler.h"
#include "postproc/leveling/volume/programme_loudness.h"
#include "postproc/leveling/volume/steering.h"

namespace nuv {

struct nuv_tvox_volume_state {
    nuv_tvox_volume_onset_state onset;
    nuv_tvox_volume_group_levels group_levels = filled<nuv_tvox_volume_group_levels>(kSilenceLevel);
    nuv_tvox_volume_spectrum_state spectrum;
    nuv_tvox_volume_steering_state steering;
    nuv_tvox_volume_loudness_state loudness;
    nuv_tvox_volume_gain_state gains;
    nuv_tvox_volume_ieq_state ieq;
    nuv_tvox_volume_modeler_levels modeler_levels =
        filled<nuv_tvox_volume_modeler_levels>(kSilenceLevel);
};

// As after a long silence.
void NUV_TVOX_PVT_volume_state_init(const OnsetParams& params, nuv_tvox_volume_state& state);

// Gains and targets are levels unless noted.
struct VolumeSettings {
    bool restart;
    float in_target;
    float out_target;  // not above in_target: the caller sees to any gain

    const nuv_tvox_leveler_curve* primary_curve;    // null with a DRC profile
    const nuv_tvox_leveler_curve* secondary_curve;  // null while the leveler is off
    nuv_tvox_leveler_time_coefs time_coefs;
    float gain_floor;      // loudness scale
    float leveler_weight;  // 0 to 1

    bool is_steered;
    float content_weight;  // see steering_weight()
    float steering_depth;  // what a steering weight of 0 takes off the leveler's gains

    bool modeler_enable;
    float attenuation;
    float later_gain;

    bool ieq_enable;
    const nuv_tvox_ieq_target* ieq_target;
    bool is_new_ieq_target;
    float ieq_amount;
    float ieq_weight;
};

struct VolumeResult {
    std::array<BandVector, kChannelGroups> gains;  // levels
    float leveler_gain = 0;                        // the broadband part of them
    float steering_weight = 1;
    bool silence_reached = false;  // in this very block
};

// `levels` has one to three groups.
VolumeResult NUV_TVOX_PVT_volume_core(nuv_tvox_volume_state& state,
                                      const nuv_tvox_volume_rate_params& params,
                                      const VolumeSettings& settings,
                                      const nuv_tvox_band_levels& levels);

// Between a gain in level and one on the loudness scale, where a doubling counts as 10 dB ...
inline constexpr float kLevelPerLoudness = 1.7908107f;
// ... and where the slope of the curves at ordinary levels does.
inline constexpr float kLoudnessPerLevel = 0.4452066f;

}  // namespace nuv
