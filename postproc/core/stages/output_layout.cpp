/*
 * Changes a block's channels in three steps: drop an LFE the target lacks, fold down what is too
 * much, then fill up what is missing. Each step reads the layout that the one before left in the
 * signal, so their order matters.
 */
#include "postproc/core/stages/output_layout.h"

#include "postproc/base/routing/channel_ops.h"
#include "postproc/base/routing/layout_convert.h"

namespace nuv {
namespace {

// Bass extraction gives mono and stereo an LFE, which makes a layout that no downmix knows.
void drop_added_lfe(nuv_tvox_block_record& signal)
{
    if (signal.layout.ear_level > kStereo.ear_level) return;
    signal.layout.lfe = 0;
    signal.silent = 0;
    // Only the channel count shrinks and no samples move, which relies on the LFE being the last
    // channel.
    signal.for_each_buffer(
        [&](nuv_tvox_band_buffer& bands) { bands.channel_count = signal.layout.total(); });
}

void fold_down(Block& block, ChannelLayout target)
{
    nuv_tvox_block_record& signal = block.signal;
    const ChannelLayout source = signal.layout;
    if (source == target) return;

    const OutputMode mode = block.params.output.mode;
    const bool is_matrixed = mode == NUV_TVOX_MODE_STEREO_LTRT || mode == NUV_TVOX_MODE_5_1_LTRT;
    // Equal totals can still need a downmix: 5.1.2 and 7.1 both have 8 channels, but the heights
    // must be folded into the ear level.
    if (target.total() < source.total() ||
        (target.total() == source.total() && source.heights != 0)) {
        convert_block(signal, target,
                      is_matrixed ? DownmixVariant::phase_matrixed : DownmixVariant::plain,
                      block.call.downmix);
    } else if (source == k7_1 && target.ear_level == k5_1.ear_level) {
        // The target has heights that 7.1 lacks, such as 5.1.2. The ear level is reduced here and
        // fill_up() adds the heights as silence.
        convert_block(signal, k5_1);
    }
}

void spread_mono(nuv_tvox_block_record& signal)
{
    pad_with_silence(signal, kStereo.total());
    signal.for_each_buffer(NUV_TVOX_PVT_channels_split_minus3db);
    // The padding marked the right channel silent, but the split has just given it sound.
    signal.silent &= ~channel_bit(kRight);
    signal.layout.ear_level = kStereo.ear_level;
}

void fill_up(nuv_tvox_block_record& signal, ChannelLayout target)
{
    // Specific conversions come before the padding, which can only add silence. From 5.1.2 to
    // 7.1.4 the side pair makes 10 channels and the height split 12.
    if (signal.layout.ear_level == 1 && target.ear_level > 1) spread_mono(signal);
    if (signal.layout.ear_level == 5 && target.ear_level == 7) insert_side_pair(signal);
    if (signal.layout.heights == 2 && target.heights == 4) split_height_pair(signal);
    pad_with_silence(signal, target.total());
}

}  // namespace

void arrange_output_layout(Block& block)
{
    const ChannelLayout target = block.plan.processing_layout;
    if (target.lfe == 0) drop_added_lfe(block.signal);
    fold_down(block, target);
    fill_up(block.signal, target);
}

}  // namespace nuv
