#include "postproc/core/block_core.h"

#include "postproc/core/output/write_out.h"
#include "postproc/core/output_tail.h"
#include "postproc/core/stages/output_layout.h"
#include "postproc/core/stages/stereo_snapshot.h"
#include "postproc/leveling/bands/visualiser.h"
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

// The output tail of the full profile: it spends what is left of the block's gain budget, and
// shapes and regulates the output channels band by band. Returns the level by which the renderer
// has still to raise the block.
float shape_output(Chain& chain, Block& block, const LastBlock& last)
{
    nuv_tvox_tail_state& tail = chain.tail;
    show_budget(block);
    tail.regulators.follow_switches(block);
    tail.complex_equalizer.process(block);

    OutputLevels output;
    measure_output_channels(block, output);
    // The volume block's second place, for a block that the plan puts late.
    tail.late_volume.process(block, output, chain.volume, chain.dialogue_enhancer.hidden_boost());
    keep_detector_levels(tail.complex_equalizer, block, output);
    tail.tone_controls.process(block, output);
    show_levels(block, output.levels);
    if (!needs_band_gains(block)) return broadband_gain(block, output);

    run_audio_optimizer(block, output);
    tail.bass_drc.process(block, output);
    tail.regulators.process(block, output, last.limiter_gains);
    apply_tail_gains(block, output);
    return 0;
}

}  // namespace

void NUV_TVOX_PVT_block_process(Chain& chain, Block& block, unsigned index, nuv_tvox_pcm_block& pcm,
                                const tqs_buffer& out)
{
    const LastBlock last = last_block(chain);

    chain.analysis.process(block, index);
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

    const float gain_offset =
        block.config.has_tail() ? shape_output(chain, block, last) : unshaped_gain(block);
    chain.renderer.process(block, gain_offset, pcm);
    update_visualiser(block);
    write_samples(out, size_t{index} * block.rate.frame_length, pcm);
}

}  // namespace nuv
