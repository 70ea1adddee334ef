/*
 * Spends the block's attenuation as a single gain, records it in levelling_gain and scales every
 * buffer in place.
 */
#include "postproc/leveling/headroom.h"

namespace nuv {

void apply_headroom(Block& block)
{
    block.levelling_gain = block.budget.spend_attenuation();
    const float gain = level_to_gain(block.levelling_gain);
    block.signal.for_each_buffer([gain](const nuv_tvox_band_buffer& bands) {
        NUV_TVOX_PVT_gain_clvec_process_inplace(bands, gain);
    });
}

}  // namespace nuv
