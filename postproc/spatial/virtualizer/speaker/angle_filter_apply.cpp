/*
 * Filters a pair of channels in place while letting much of their common signal through untouched.
 * In each band, smoothed mid and side energies decide what share of the mid is held back. That
 * share is subtracted from both channels, the matrix runs on the remainder, and the share is added
 * again. The energies carry over between slots and blocks, so slots must come in order.
 */
#include "postproc/spatial/virtualizer/speaker/angle_filter_apply.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace nuv {
namespace {

// Per slot.
constexpr PerBand<float> kSmoothing{0.9866f, 0.9861f, 0.9855f, 0.9848f, 0.9841f, 0.9833f, 0.9824f,
                                    0.9814f, 0.9803f, 0.9791f, 0.9777f, 0.9760f, 0.9742f, 0.9720f,
                                    0.9695f, 0.9664f, 0.9626f, 0.9579f, 0.9518f, 0.9437f};

constexpr float kLeastKept = 0.02f;
constexpr float kMostKept = 0.98f;

void smooth(float& state, double energy, float keep)
{
    state = keep * state + (1 - keep) * static_cast<float>(energy);
    // Without this, silence would let the state linger in denormal numbers, which are slow on many
    // processors, instead of reaching the exact zero that is tested below.
    if (state < std::numeric_limits<float>::min()) state = 0;
}

// The share of the mid signal that bypasses the filter.
float kept_share(float mid_energy, float side_energy)
{
    // Handled apart because the division below would be by zero.
    if (mid_energy == 0) return side_energy != 0 ? kMostKept : kLeastKept;
    // With a mid energy of 4 and a side energy of 1, half of the mid is kept. Once the side is as
    // strong as the mid, the share stays at its minimum of 0.02.
    return simd::clamp(1 - std::sqrt(side_energy / mid_energy), kLeastKept, kMostKept);
}

void filter_slot(nuv_tvox_angle_filter_state& state, tqs_cplx* left, tqs_cplx* right,
                 unsigned start_bin, const nuv_tvox_angle_filter& filter, const RateConfig& rate)
{
    SlotVector kept;
    for (unsigned band = 0; band < filter.band_count; ++band) {
        // In a band that starts below start_bin, only the bins from there on are measured and
        // kept.
        const unsigned first = std::max(start_bin, rate.band_start(band));
        const unsigned end = rate.band_edges[band];
        double mid_energy = 0;
        double side_energy = 0;
        for (unsigned bin = first; bin < end; ++bin) {
            kept[bin] = (left[bin] + right[bin]) * 0.5f;
            mid_energy += tqs::power(kept[bin]);
            side_energy += tqs::power((left[bin] - right[bin]) * 0.5f);
        }
        smooth(state.mid[band], mid_energy, kSmoothing[band]);
        smooth(state.side[band], side_energy, kSmoothing[band]);
        const float share = kept_share(state.mid[band], state.side[band]);
        for (unsigned bin = first; bin < end; ++bin) kept[bin] *= share;
    }

    const auto add_kept = [&](float sign) {
        for (unsigned bin = start_bin; bin < filter.bin_count; ++bin) {
            left[bin] += kept[bin] * sign;
            right[bin] += kept[bin] * sign;
        }
    };
    // The same amount must be taken out and put back, so the kept values are fixed before either
    // channel changes.
    add_kept(-1);
    apply_pair_matrix(filter.matrix, left, right, start_bin, filter.bin_count);
    add_kept(1);
}

}  // namespace

void NUV_TVOX_PVT_angle_filter_apply(nuv_tvox_angle_filter_state& state, const ChannelPair& pair,
                                     const nuv_tvox_angle_filter& filter, const RateConfig& rate)
{
    for (unsigned slot = 0; slot < kSlotsPerBlock; ++slot) {
        filter_slot(state, pair.bands.slot(pair.left, slot), pair.bands.slot(pair.left + 1, slot),
                    pair.start_bin, filter, rate);
    }
}

}  // namespace nuv
