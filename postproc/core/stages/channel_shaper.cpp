/*
 * Scales the hybrid bands of each channel by the product of two gain sets, the optimizer's tuning
 * and a height filter. The commit step expands the tuning from analysis bands to hybrid bands, so
 * that a block only has to copy a table, shape it and multiply. The tables start as zeros, so a
 * commit that touches the optimizer has to come before the first block that enables it.
 */
#include "postproc/core/stages/channel_shaper.h"

#include <algorithm>
#include <cmath>

namespace nuv {
namespace {

constexpr auto kUnityGains = filled<HybridGains>(1.0f);

// Relies on the heights being the last channels: with 12 channels and 4 heights, 8 and 9 take the
// front mode, 10 and 11 the rear one. Null leaves the channel unfiltered.
const HybridGains* height_filter_of(const Block& block, unsigned channel)
{
    const nuv_tvox_block_record& signal = block.signal;
    const unsigned first_height = signal.bands.channel_count - signal.layout.heights;
    if (channel < first_height || block.plan.advanced_speaker) return nullptr;
    const HeightFilterParams& modes = block.params.height_filter;
    return height_filter(block.rate,
                         channel < first_height + 2 ? modes.front_mode : modes.rear_mode);
}

// The filter fades out together with a steered virtualizer.
void add_height_filter(HybridGains& gains, const HybridGains& filter, const Block& block)
{
    const float amount = block.plan.stereo_matrix_output ? block.steering.virtualizer_amount : 1;
    // At an amount of 0.5 the depth is 0.25, so a filter gain of 2 becomes 0.25 * 2 + 0.75 = 1.25.
    // At 0 the factor is 1 in every band.
    const float depth = amount * amount;
    for (unsigned band = 0; band < kHybridBands; ++band) {
        gains[band] *= depth * filter[band] + (1 - depth);
    }
}

void apply(const nuv_tvox_block_record& signal, unsigned channel, const HybridGains& gains)
{
    for (unsigned slot = 0; slot < kSlotsPerBlock; ++slot) {
        tqs_cplx* bands = signal.bands.slot(channel, slot);
        for (unsigned band = 0; band < kHybridBands; ++band) bands[band] *= gains[band];
    }
    // The upper bands have no gains of their own and continue with that of the last hybrid band.
    if (signal.upper) scale_channel(*signal.upper, channel, gains.back());
}

}  // namespace

void ChannelShaper::commit(const InstanceConfig& config, const ParamChange& change)
{
    if (!change.touches(ParamGroup::process_optimizer)) return;
    constexpr int32_t kLargestShift = 60;
    const RateConfig& rate = *config.rate;
    const auto& channels = change.now.process_optimizer.channels;

    optimizer_halvings_ = 0;
    for (const ProcessOptimizerChannel& channel : channels) {
        optimizer_halvings_ = std::max(optimizer_halvings_, channel.headroom_exponent);
    }
    for (unsigned channel = 0; channel < kMaxChannels; ++channel) {
        const ProcessOptimizerChannel& tuning = channels[channel];
        // With exponents 3 and 1 the halvings are 3: the first channel keeps its gains, the second
        // has them divided by 4. The balance between channels stays, and process() reports the
        // common 3 doublings as the optimizer offset.
        const int32_t shift =
            std::min(optimizer_halvings_ - tuning.headroom_exponent, kLargestShift);
        float* gains = optimizer_gains_[channel].data();
        for (unsigned band = 0; band < rate.band_count; ++band) {
            std::fill(gains + rate.band_start(band), gains + rate.band_edges[band],
                      std::ldexp(tuning.linear_gains[band], -shift));
        }
    }
}

void ChannelShaper::process(Block& block) const
{
    const bool optimizes = block.params.process_optimizer.enable;
    if (optimizes) {
        block.optimizer_offset = static_cast<float>(optimizer_halvings_) * kLevelPerDoubling;
    }
    for (unsigned channel = 0; channel < block.signal.bands.channel_count; ++channel) {
        const HybridGains* filter = height_filter_of(block, channel);
        if (block.signal.is_silent(channel) || !(optimizes || filter)) continue;

        // A copy, because the height filter is multiplied into it and the committed table must
        // survive the block.
        HybridGains gains = optimizes ? optimizer_gains_[channel] : kUnityGains;
        if (filter) add_height_filter(gains, *filter, block);
        apply(block.signal, channel, gains);
    }
}

}  // namespace nuv
