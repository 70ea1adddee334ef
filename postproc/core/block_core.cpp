#include "postproc/core/block_core.h"

#include "postproc/core/output_tail.h"
#include "postproc/core/stages/output_layout.h"
#include "postproc/core/stages/stereo_snapshot.h"

namespace nuv {

void NUV_TVOX_PVT_block_process(Chain& chain, Block& block, nuv_tvox_pcm_block& pcm)
{
    chain.planner.process(block, chain.virtualizers.has_headphone_tuning());
    take_stereo_snapshot(block);
    condition_lfe(block);
    chain.content_analysis.process(block);

    chain.bass_extraction.process(block);
    chain.upmixer.process(block);

    chain.leveling.process(block, chain.dialogue_enhancer, chain.volume);

    chain.virtualizers.process(block);
    arrange_output_layout(block);
    chain.channel_shaper.process(block);
    chain.output_matrix.process(block);
    chain.virtual_bass.process(block);

    run_output_tail(chain, block, pcm);
}

}  // namespace nuv
