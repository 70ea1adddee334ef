/*
 * Brings a block to the channel layout of the output mode. A block with at least as many channels
 * as the target is converted in one go; a smaller one is built up pair by pair and padded with
 * silence.
 */
#include "postproc/spatial/virtualizer/speaker/speaker_layout.h"

#include "postproc/base/routing/channel_ops.h"
#include "postproc/base/routing/layout_convert.h"

namespace nuv {

void arrange_virtual_speakers(nuv_tvox_block_record& signal, OutputMode mode)
{
    const ChannelLayout target = ChannelLayout::from_word(output_mode_layout(mode));
    if (signal.layout == target) return;
    if (target == k5_1_2) {
        NUV_TVOX_PVT_render_state_reset(signal);
        return;
    }

    if (signal.layout.total() >= target.total()) {
        convert_block(signal, target);
        return;
    }
    // 7.1 bound for 5.1.4 comes here, with 8 channels against 10.
    if (signal.layout.ear_level > target.ear_level) convert_block(signal, k5_1);
    if (signal.layout.ear_level < target.ear_level) insert_side_pair(signal);
    if (signal.layout.heights == 2) split_height_pair(signal);
    pad_with_silence(signal, target.total());
    signal.layout = target;
}

}  // namespace nuv
