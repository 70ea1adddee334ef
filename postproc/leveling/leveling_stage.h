// The levelling stage, between the upmixers and the virtualizers. It measures three groups of
// channels, lets its features gather gains for them, and applies those together with the headroom.
#pragma once

#include "postproc/leveling/dialogue/enhancer.h"
#include "postproc/leveling/reverb_suppression.h"
#include "postproc/leveling/surround_boost.h"
#include "postproc/leveling/volume/volume_block.h"

namespace nuv {

class LevelingStage : public Stage {
public:
    void commit(const InstanceConfig& config, const ParamChange& change);
    void reset(const InstanceConfig& config);

    void process(Block& block, DialogueEnhancer& dialogue, VolumeBlock& volume);

private:
    void gather_gains(Block& block, GroupLevels& groups, DialogueEnhancer& dialogue,
                      VolumeBlock& volume);

    SurroundBoost surround_boost_;
    nuv_tvox_rs_band_state reverb_suppression_;
};

}  // namespace nuv
