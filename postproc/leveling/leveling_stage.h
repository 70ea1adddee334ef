// The levelling stage, between the upmixers and the virtualizers. It measures three groups of
// channels, lets its features, the dialogue enhancer and the volume block gather gains for them,
// and applies those together with the headroom. The block core runs each of these steps.
#pragma once

#include "postproc/base/stage.h"
#include "postproc/leveling/reverb_suppression.h"
#include "postproc/leveling/surround_boost.h"

namespace nuv {

// Whether any feature of the stage needs the groups' levels in this block. Without, the block only
// gets its headroom.
bool needs_levels(const Block& block);

class LevelingStage : public Stage {
public:
    void commit(const InstanceConfig& config, const ParamChange& change);
    void reset(const InstanceConfig& config);

    // Turns a stereo pair to mid and side, and measures every group.
    void measure(Block& block, GroupLevels& groups);
    // `last_leveler_gain` is the gain that the volume leveler gave the last block.
    void boost_surrounds(Block& block, GroupLevels& groups, float last_leveler_gain);
    void suppress_reverberation(Block& block, GroupLevels& groups);
    // Applies what the features have gathered, with the block's attenuation, and turns a stereo
    // pair back.
    void apply_gains(Block& block, GroupLevels& groups);

private:
    SurroundBoost surround_boost_;
    nuv_tvox_rs_band_state reverb_suppression_;
};

}  // namespace nuv
