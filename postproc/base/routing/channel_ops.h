// Operations that reshape the channel set of a block between its stages.
#pragma once

#include "postproc/base/band_buffer.h"

namespace nuv {

// Appends cleared channels, marked silent, until both buffers have `count`. The layout stays.
void pad_with_silence(nuv_tvox_block_record& block, unsigned count);

// Gives a layout without LFE a silent one at its usual position.
void add_silent_lfe(nuv_tvox_block_record& block);

// 5.1.x becomes 7.1.x: the surrounds move to the back pair and silence takes their place.
void insert_side_pair(nuv_tvox_block_record& block);

// x.1.2 becomes x.1.4: the height pair feeds the front and the back heights at -3 dB.
void split_height_pair(nuv_tvox_block_record& block);

// Brings a block of at least 5.1 to 5.1.2.
void NUV_TVOX_PVT_render_state_reset(nuv_tvox_render_buffers& block);

// insert_side_pair() on one buffer, which ends up with `count` channels. Returns the new mask.
ChannelMask NUV_TVOX_PVT_channel_shift(nuv_tvox_band_buffer& bands, unsigned count,
                                       unsigned heights, ChannelMask silent);

// Grows a buffer to `count` channels by splitting its last pair in two. Returns the new mask.
ChannelMask NUV_TVOX_PVT_channel_pair_attenuate(nuv_tvox_band_buffer& bands, unsigned count,
                                                ChannelMask silent);

// Channel 0 at -3 dB becomes channels 0 and 1.
void NUV_TVOX_PVT_channels_split_minus3db(const nuv_tvox_band_buffer& bands);

// Left and right to mid and side, or back. The round trip has a gain of 0.9997.
void NUV_TVOX_PVT_pairs_mid_side(const nuv_tvox_band_buffer& bands);

// slot = slot_gain * slot + other_gain * other, over one slot of hybrid bands.
void NUV_TVOX_PVT_slot_weighted_add(tqs_cplx* slot, const tqs_cplx* other, float slot_gain,
                                    float other_gain);

}  // namespace nuv
