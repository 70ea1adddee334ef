// The volume modeler, and the way from gains on the loudness scale to gains in level.
//
// The modeler turns the playback volume down in loudness rather than in level, so that bass and
// treble stay as audible as they were.
#pragma once

#include "postproc/leveling/volume/analysis.h"

namespace nuv {

// Where the block's broadband gain is applied.
struct PlaybackGain {
    float loudness_gain = 0;  // -1 mutes
    float attenuation = 0;    // a level
    float level_offset = 0;   // a level
};

// `attenuation` is the volume block's to apply; `later_gain` follows it on the way to the listener.
PlaybackGain model_playback(bool modeler_enable, float attenuation, float later_gain);

using nuv_tvox_volume_modeler_levels = std::array<BandVector, kChannelGroups>;

// The level gains that change a group's specific loudness by `gains` and by `playback`.
BandVector to_level_gains(BandVector& tracked_levels, const nuv_tvox_volume_rate_params& params,
                          const BandVector& sound_levels, bool reset, const BandVector& gains,
                          const PlaybackGain& playback);

// Level gains that dull the top bands as the broadband `loudness_gain` falls below 0.
BandVector treble_roll_off(float loudness_gain);

}  // namespace nuv
