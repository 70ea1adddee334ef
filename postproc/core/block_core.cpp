#include "postproc/core/block_core.h"

#include "postproc/core/output_tail.h"
#include "postproc/core/stages/output_layout.h"
#include "postproc/core/stages/stereo_snapshot.h"
#include "postproc/leveling/headroom.h"

namespace nuv {
namespace {

LastBlock last_block(const Chain& chain)
{
    return {chain.volume.leveler_gain, chain.renderer.limiter_gains()};
}

// The levelling stage, with the features that gather gains in it. The volume block runs here when
// the plan puts it early, and in the output tail when it puts it late.
void level(Chain& chain, Block& block, const LastBlock& last)
{
    NUV_TVOX_PVT_volume_follow_plan(chain.volume, block);
    if (!needs_levels(block)) return apply_headroom(block);

    GroupLevels groups;
    chain.leveling.measure(block, groups);
    chain.leveling.boost_surrounds(block, groups, last.leveler_gain);
    chain.leveling.suppress_reverberation(block, groups);
    if (block.params.dialog.enable) {
        chain.dialogue_enhancer.process(block, groups, last.leveler_gain);
    }
    // Content analysis steers the leveler, early or late, only where it can.
    if (!can_steer_leveler(block)) block.leveler_weight_floor = kNoWeightFloor;
    NUV_TVOX_PVT_volume_level_groups(chain.volume, block, groups);
    chain.leveling.apply_gains(block, groups);
}

}  // namespace

void NUV_TVOX_PVT_block_process(Chain& chain, Block& block, nuv_tvox_pcm_block& pcm)
{
    const LastBlock last = last_block(chain);

    chain.planner.process(block, chain.virtualizers.has_headphone_tuning());
    take_stereo_snapshot(block);
    condition_lfe(block);
    chain.content_analysis.process(block);

    chain.bass_extraction.process(block);
    chain.upmixer.process(block);

    level(chain, block, last);

    chain.virtualizers.process(block);
    arrange_output_layout(block);
    chain.channel_shaper.process(block);
    chain.output_matrix.process(block);
    chain.virtual_bass.process(block);

    run_output_tail(chain, block, last, pcm);
}

}  // namespace nuv
