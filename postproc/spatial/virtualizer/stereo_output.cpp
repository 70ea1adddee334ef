/*
 * Turns the result of a virtualizer into a finished stereo block. The hybrid bands are blended
 * with the stereo snapshot if asked, the upper bands, if there are any, are downmixed and scaled,
 * and only then is the block declared stereo.
 */
#include "postproc/spatial/virtualizer/stereo_output.h"

#include <algorithm>

#include "postproc/base/routing/channel_ops.h"
#include "postproc/base/routing/layout_convert.h"

namespace nuv {
namespace {

constexpr DownmixGains kUpperDownmix{
    .centre = 0.25f, .surround = 0.3535f, .cross_surround = 0, .lfe = 0};

// The snapshot was taken ahead of the levelling, so it gets the same broadband gain here.
void blend_with_input(const Block& block, const StereoLevels& levels)
{
    float amount = block.steering.virtualizer_amount;
    // Above 1, the weight of the snapshot would turn negative. At 0.75, the virtualized signal
    // gets 0.75 of its blend gain and the snapshot 0.25 of the input gain.
    if (block.plan.leveler_on_stereo_virtualizer) amount = std::min(amount, 1.0f);
    const float input_gain =
        NUV_TVOX_PVT_hdr_P2powLP(block.levelling_gain, levels.log2_gain_per_level);
    for (const unsigned channel : {kLeft, kRight}) {
        for (unsigned slot = 0; slot < kSlotsPerBlock; ++slot) {
            NUV_TVOX_PVT_slot_weighted_add(block.signal.bands.slot(channel, slot),
                                           block.stereo_snapshot.slot(channel, slot),
                                           amount * levels.blend_gain, (1 - amount) * input_gain);
        }
    }
}

}  // namespace

void finish_stereo(Block& block, const StereoLevels& levels, bool blends)
{
    nuv_tvox_block_record& signal = block.signal;
    if (blends) blend_with_input(block, levels);
    if (signal.upper) {
        NUV_TVOX_PVT_layout_convert(*signal.upper, kStereo.total(), DownmixVariant::plain,
                                    signal.layout.heights, 0, kUpperDownmix);
        const bool is_48k_family = block.rate.family == RateFamily::k48000;
        NUV_TVOX_PVT_gain_clvec_process_inplace(
            *signal.upper, is_48k_family ? levels.upper_gain_48k_family : levels.upper_gain);
    }
    // Has to follow the downmix above, which still reads the number of heights from the old
    // layout. The silence flags described the old channels, so they go as well.
    signal.layout = kStereo;
    signal.silent = 0;
}

}  // namespace nuv
