// The volume block as the chain sees it: it turns the parameters and the gain budget into the
// settings of the core, at whichever of its two places in the chain it runs.
#pragma once

#include "postproc/base/block.h"
#include "postproc/base/stage.h"
#include "postproc/leveling/volume/core.h"

namespace nuv {

struct VolumeBlock : Stage {
    void lay_out(zep::Carver& memory, const InstanceConfig& config);
    void commit(const InstanceConfig& config, const ParamChange& change);
    void reset(const InstanceConfig& config);

    nuv_tvox_volume_state* state = nullptr;
    nuv_tvox_ieq_target ieq_target;
    bool is_new_ieq_target = false;

    unsigned group_count = 0;  // that the state was set up for
    bool restart = true;
    float target = 0;  // glides to the level that the leveler aims at

    // The broadband gain of the last block that it ran in, as a level.
    float leveler_gain = 0;
};

// Starts the state afresh when the channels are grouped in another way than before.
void NUV_TVOX_PVT_volume_bands_setup(VolumeBlock& volume, const RateConfig& rate,
                                     unsigned group_count);

// For every block, ahead of the levelling stage: sets the state up for the block's grouping when
// the block runs early, and restarts the leveler when the block moves to the other place.
void NUV_TVOX_PVT_volume_follow_plan(VolumeBlock& volume, const Block& block);

// Content analysis steers the leveler only from at most two channels to about as many.
bool can_steer_leveler(const Block& block);

// Returns the gains for `levels`. They include the attenuation of the block's budget, which is
// booked as applied; the gain up to the out target is added to what remains of it. The centre
// group's gains, attenuation included, go to the visualiser.
VolumeResult NUV_TVOX_PVT_volume_process(VolumeBlock& volume, Block& block,
                                         const nuv_tvox_band_levels& levels);

// The first place, in the levelling stage: adds the gains for the groups' levels when the plan puts
// the block there.
void NUV_TVOX_PVT_volume_level_groups(VolumeBlock& volume, Block& block, GroupLevels& groups);

}  // namespace nuv
