/*
 * Turns a block of loudspeaker channels into two ear signals, slot by slot and in place. For each
 * slot the loudspeakers are filtered and summed into the first two channels, while an unfiltered
 * sum of them is diffused, scaled and fed to the room. The filters come from tables chosen by rate
 * and layout; the gains and the room's state live in the network, which the caller keeps from
 * block to block.
 */
#include "postproc/spatial/virtualizer/headphone/basic_headphone.h"

#include "postproc/spatial/virtualizer/headphone/tables.h"

namespace nuv {
namespace {

using simd::f32v;

constexpr float kOutputGain = 0.84139514f;  // -1.5 dB

// Leaves the direct sound at the ears in the first two channels, and returns the room's send.
SlotVector mix_direct_sound(const nuv_tvox_delay_network& network,
                            const nuv_tvox_hp_virtualizer_tables& tables,
                            const nuv_tvox_band_buffer& bands, unsigned slot)
{
    // 5.1 has (6 - 2) / 2 = 2 pairs: the front, and channels 4 and 5. Centre and LFE are handled
    // apart.
    const unsigned pairs = (bands.channel_count - 2) / 2;
    PerChannel<tqs_cplx*> channels;
    for (unsigned channel = 0; channel < bands.channel_count; ++channel) {
        channels[channel] = bands.slot(channel, slot);
    }

    SlotVector send;
    for (unsigned bin = 0; bin < kHybridSlotStride; bin += kBinsPerVector) {
        f32v everything = simd::load(channels[kCentre] + bin);
        f32v shared = BinGains(&tables.centre[bin]).times(everything);
        f32v opposed{};
        for (unsigned pair = 0; pair < pairs; ++pair) {
            const unsigned first = pair == 0 ? kLeft : 2 * pair + 2;
            const f32v left = simd::load(channels[first] + bin);
            const f32v right = simd::load(channels[first + 1] + bin);
            BinGains(&tables.pairs[pair]->sum[bin]).accumulate(shared, left + right);
            BinGains(&tables.pairs[pair]->difference[bin]).accumulate(opposed, left - right);
            everything += left + right;
        }
        const f32v lfe = simd::load(channels[kLfe] + bin) * kMinus3dB;
        // For a left loudspeaker alone this is (sum + difference) * L, its near path, and on the
        // right (sum - difference) * L, its far path. Both inputs were loaded above, so they can
        // be overwritten here. The LFE skips the ear filters, the direct gain and the send.
        simd::store(channels[kLeft] + bin, lfe + (shared + opposed) * network.direct_gain);
        simd::store(channels[kRight] + bin, lfe + (shared - opposed) * network.direct_gain);
        simd::store(&send[bin], everything * network.send_gain);
    }
    return send;
}

}  // namespace

void render_basic_headphone(nuv_tvox_delay_network& network, const RateConfig& rate,
                            int32_t source_distance, ChannelLayout layout,
                            nuv_tvox_band_buffer& bands)
{
    const nuv_tvox_hp_virtualizer_tables tables = headphone_tables(rate, layout);
    set_source_distance(network, source_distance);
    // With the 3 dB taken off in mix_direct_sound, the LFE reaches each ear 13 dB down, before the
    // output gain.
    scale_channel(bands, kLfe, kMinus10dB);

    for (unsigned slot = 0; slot < kSlotsPerBlock; ++slot) {
        SlotVector send = mix_direct_sound(network, tables, bands, slot);
        diffuse(network, tables.all_pass_coefficient, send);
        for (tqs_cplx& value : send) value *= tables.input_gain;
        run_room(network.lines, tables.room, {send.data(), send.data(), send.data(), send.data()},
                 {bands.slot(kLeft, slot), bands.slot(kRight, slot)});
    }
    // Must wait until the last slot is done, since mix_direct_sound derives its number of pairs
    // from this count.
    bands.channel_count = kEars;
    NUV_TVOX_PVT_gain_clvec_process_inplace(bands, kOutputGain);
}

}  // namespace nuv
