/*
 * Applies the gathered gains of each group to its channels. The gains are first limited and offset
 * in place, then turned into one linear factor per float of a slot, and these factors multiply
 * every slot of the block. The upper bands come last because they reuse the finished gain of the
 * top analysis band.
 */
#include "postproc/leveling/band_gains.h"

#include <array>

#include "dsp/clip.h"
#include "dsp/simd.h"

namespace nuv {
namespace {

// One factor for every float of a slot.
using SlotFactors = std::array<float, size_t{2} * kHybridSlotStride>;

void limit_and_offset(GroupLevels& groups, unsigned band_count, float offset, float limit)
{
    const BandValues loudest = groups.levels.loudest();
    for (unsigned group = 0; group < groups.gains.group_count; ++group) {
        for (unsigned band = 0; band < band_count; ++band) {
            float& gain = groups.gains[group][band];
            // The excess is measured on the loudest group but taken from all, which keeps their
            // balance. With a limit of -10, a loudest level of -4 and a gain of 2, the gain
            // becomes -4; the offset follows after the clamp.
            if (loudest[band] > limit) gain = clamp_level(limit - loudest[band] + gain);
            gain += offset;
        }
    }
}

SlotFactors slot_factors(const BandValues& gains, const RateConfig& rate)
{
    BandValues linear;
    NUV_TVOX_PVT_gain_ramp(linear.data(), gains.data(), linear.size(), kLog2GainPerLevel);

    // Each band is written in whole vectors; what spills over is overwritten by the next one.
    SlotFactors factors;
    constexpr size_t kStep = simd::lanes<simd::f32x4>;
    for (unsigned band = 0; band < rate.band_count; ++band) {
        const auto factor = simd::splat<simd::f32x4>(linear[band]);
        const size_t end = size_t{2} * rate.band_edges[band];
        // Real and imaginary parts lie side by side, hence two floats per hybrid band. A band
        // covering only hybrid band 3 writes floats 6 to 9, and the next band corrects 8 and 9, so
        // bands must be written in ascending order.
        for (size_t i = size_t{2} * rate.band_start(band); i < end; i += kStep) {
            simd::store(&factors[i], factor);
        }
    }
    // Has to follow the loop, as the last band may spill into this padding. The scaling reads
    // whole slots, so the padding needs defined values.
    std::fill(factors.begin() + 2 * kHybridBands, factors.end(), 0.0f);
    return factors;
}

void scale_and_clip(float* channel, const SlotFactors& factors)
{
    // One vector of factors serves the same bands in all slots, so it is loaded once per column.
    for (size_t i = 0; i < factors.size(); i += simd::kLanes) {
        const simd::f32v factor = simd::load(&factors[i]);
        for (size_t slot = 0; slot < kSlotsPerBlock; ++slot) {
            float* values = channel + slot * factors.size() + i;
            simd::store(values, tqs::clip_to_full_scale(simd::load(values) * factor));
        }
    }
}

}  // namespace

void NUV_TVOX_PVT_band_gains_apply(GroupLevels& groups, const RateConfig& rate,
                                   const nuv_tvox_band_buffer& bands, float offset, float limit)
{
    limit_and_offset(groups, rate.band_count, offset, limit);
    for (unsigned group = 0; group < groups.gains.group_count; ++group) {
        const SlotFactors factors = slot_factors(groups.gains[group], rate);
        for (unsigned channel = 0; channel < bands.channel_count; ++channel) {
            // A channel whose group number is not below the group count matches no pass and is
            // neither scaled nor clipped.
            if (groups.group_of[channel] == group) scale_and_clip(bands.floats(channel), factors);
        }
    }
}

void apply_band_gains(GroupLevels& groups, const RateConfig& rate,
                      const nuv_tvox_block_record& block, float offset, float limit)
{
    NUV_TVOX_PVT_band_gains_apply(groups, rate, block.bands, offset, limit);
    if (!block.upper) return;
    for (unsigned channel = 0; channel < block.upper->channel_count; ++channel) {
        const unsigned group = groups.group_of[channel];
        // Skips the same unassigned channels as above; their group number would index past the
        // gains in use.
        if (group >= groups.gains.group_count) continue;
        const float top_gain = groups.gains[group][rate.band_count - 1];
        scale_channel(*block.upper, channel, level_to_gain(top_gain));
    }
}

}  // namespace nuv
