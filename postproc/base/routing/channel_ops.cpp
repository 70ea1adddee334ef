/*
 * Grows or rearranges the channels of a block while keeping its buffers, its layout and its mask
 * of silent channels in step. The block functions update the layout and run a helper on each
 * buffer, and the helpers move samples and return the mask that fits the new order. Channels are
 * changed in place, so the order of the copies matters throughout.
 */
#include "postproc/base/routing/channel_ops.h"

#include "dsp/simd.h"
#include "postproc/base/routing/layout_convert.h"

namespace nuv {

void pad_with_silence(nuv_tvox_block_record& block, unsigned count)
{
    // The mask comes first, as the loop below raises the channel count it depends on. Going from 2
    // to 4 channels sets bits 2 and 3.
    block.silent |= first_channels(count) & ~first_channels(block.bands.channel_count);
    block.for_each_buffer([count](nuv_tvox_band_buffer& bands) {
        while (bands.channel_count < count) clear_channel(bands, bands.channel_count++);
    });
}

void add_silent_lfe(nuv_tvox_block_record& block)
{
    if (block.layout.lfe != 0) return;
    pad_with_silence(block, kLfe + 1);
    block.layout.lfe = 1;
}

void insert_side_pair(nuv_tvox_block_record& block)
{
    // Each buffer starts from the mask as it was before the move. Feeding the first result into
    // the second call would shift the bits twice.
    const ChannelMask silent = block.silent;
    block.layout.ear_level += 2;
    block.for_each_buffer([&](nuv_tvox_band_buffer& bands) {
        block.silent =
            NUV_TVOX_PVT_channel_shift(bands, block.layout.total(), block.layout.heights, silent);
    });
}

void split_height_pair(nuv_tvox_block_record& block)
{
    const ChannelMask silent = block.silent;
    // The helper locates its source pair from the new total, so the layout has to grow first.
    block.layout.heights += 2;
    block.for_each_buffer([&](nuv_tvox_band_buffer& bands) {
        block.silent = NUV_TVOX_PVT_channel_pair_attenuate(bands, block.layout.total(), silent);
    });
}

void NUV_TVOX_PVT_render_state_reset(nuv_tvox_render_buffers& block)
{
    if (block.layout == k5_1_2) return;
    if (block.layout.heights != 0 || block.layout == k7_1) {
        // There is no fold from 7.1 to 5.1.2, so 7.1 goes to 5.1 and gets silent heights from the
        // padding below.
        convert_block(block, block.layout.heights != 0 ? k5_1_2 : k5_1);
        block.silent = 0;
    }
    pad_with_silence(block, k5_1_2.total());
    block.layout = k5_1_2;
}

ChannelMask NUV_TVOX_PVT_channel_shift(nuv_tvox_band_buffer& bands, unsigned count,
                                       unsigned heights, ChannelMask silent)
{
    if (count < k7_1.total() + heights) return silent;
    // Runs from the top down: with four heights and a count of 12, channel 8 has to reach 10
    // before 6 overwrites it. Without heights the loop does not run.
    for (unsigned channel = count - 1; channel >= count - heights; --channel) {
        copy_channel(bands, channel, bands, channel - 2);
    }
    // Has to follow the loop, because the back pair lands where the first heights were.
    NUV_TVOX_PVT_layout_convert_copy(bands, kLeftSurround, kLeftBack);
    bands.channel_count = count;

    constexpr ChannelMask kUnmoved = first_channels(kLeftSurround);
    constexpr ChannelMask kSidePair = channel_bit(kLeftSurround) | channel_bit(kRightSurround);
    // Bits from the surrounds upwards move with their channels, so a silent channel 5 becomes a
    // silent channel 7.
    return (silent & kUnmoved) | kSidePair | (silent & ~kUnmoved) << 2;
}

ChannelMask NUV_TVOX_PVT_channel_pair_attenuate(nuv_tvox_band_buffer& bands, unsigned count,
                                                ChannelMask silent)
{
    if (count < 4) return silent;
    const unsigned source = count - 4;
    for (unsigned channel = source; channel < source + 2; ++channel) {
        // Scaling before the copy gives both pairs the same reduced level, which together keep the
        // power of the original pair.
        scale_channel(bands, channel, kMinus3dB);
        copy_channel(bands, channel + 2, bands, channel);
    }
    bands.channel_count = count;

    const ChannelMask pair = first_channels(2) << source;
    // Stale bits of the new pair are dropped before it inherits those of its source. With a count
    // of 10, bits 6 and 7 are repeated in 8 and 9.
    return (silent & ~(pair << 2)) | (silent & pair) << 2;
}

void NUV_TVOX_PVT_channels_split_minus3db(const nuv_tvox_band_buffer& bands)
{
    scale_channel(bands, kLeft, kMinus3dB);
    copy_channel(bands, kRight, bands, kLeft);
}

void NUV_TVOX_PVT_pairs_mid_side(const nuv_tvox_band_buffer& bands)
{
    constexpr float kGain = 23167.0f / 32768;
    // Unfused, so that equal channels leave a side signal of exactly zero.
    float* left = bands.floats(kLeft);
    float* right = bands.floats(kRight);
    const size_t count = bands.floats_per_channel();
    for (size_t i = 0; i < count; i += simd::kLanes) {
        // Both inputs are loaded before either is stored, since the results replace them.
        const simd::f32v a = simd::load(left + i) * kGain;
        const simd::f32v b = simd::load(right + i) * kGain;
        simd::store(left + i, a + b);
        simd::store(right + i, a - b);
    }
}

void NUV_TVOX_PVT_slot_weighted_add(tqs_cplx* slot, const tqs_cplx* other, float slot_gain,
                                    float other_gain)
{
    float* out = tqs::floats(slot);
    const float* in = tqs::floats(other);
    // Covers the whole stride, real and imaginary parts alike, so both slots need their padding in
    // memory.
    for (size_t i = 0; i < size_t{2} * kHybridSlotStride; i += simd::kLanes) {
        simd::store(out + i, simd::load(out + i) * slot_gain + simd::load(in + i) * other_gain);
    }
}

}  // namespace nuv
