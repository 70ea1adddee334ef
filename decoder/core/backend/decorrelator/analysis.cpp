// How each coupled channel relates to the sum of them all, just below the coupling region.
#include "decoder/core/backend/decorrelator/stages.h"

namespace omc::decorrelation {
namespace {

// The two weights sum to 1, so a smoothed correlation stays within -1 to 1. A step from 0 to 1
// shows up as 0.2, 0.36 and 0.488 in the next three blocks.
constexpr float kNewCorrelationWeight = 0.2f;
constexpr float kOldCorrelationWeight = 0.8f;

BinRange bins_of_band(int band)
{
    const int start = first_bin_of_band(band);
    return {start, start + zep_omc_int_g_aiBandsMDCT_FromDC[band]};
}

// The mean is per band, not per bin. An empty range gives 0, because the loop adds nothing and
// entry 0 of the reciprocals is 1.
float mean_band_energy(const float* coefficients, SubbandRange bands)
{
    float total = 0;
    for (int band = bands.begin; band < bands.end; ++band) {
        total += energy_of(coefficients, bins_of_band(band));
    }
    return total * zep_omc_int_recipr[bands.end - bands.begin];
}

// Brings a peak to about a quarter, so that the sums of squares of quiet bands stay in range.
float normalising_gain(float peak)
{
    // A peak of 0.01 has 6 bits of headroom, so the gain is 2^4 and the peak becomes 0.16. The
    // lower limit means that peaks of 1 and above are still only divided by 4.
    return std::ldexp(1.0f, std::clamp(headroom_bits(peak) - 2, -2, 31));
}

// That of silence with anything is 1.
float correlation(const float* channel, const float* sum, BinRange bins)
{
    const float channel_peak = peak_of(channel, bins);
    const float sum_peak = peak_of(sum, bins);
    if (channel_peak == 0 || sum_peak == 0) return 1;

    const float channel_gain = normalising_gain(channel_peak);
    const float sum_gain = normalising_gain(sum_peak);
    float product = 0;
    for (int bin = bins.start; bin < bins.end; ++bin) {
        product += channel[bin] * channel_gain * (sum[bin] * sum_gain);
    }
    const float bound =
        std::sqrt(energy_of(channel, bins, channel_gain) * energy_of(sum, bins, sum_gain));
    // The bound is the largest product that the two energies allow, but rounding can take the
    // product up to or past it. Such cases go to exactly 1 or -1. A bound of 0 also ends at 1,
    // without a division.
    if (std::abs(product) < bound) return product / bound;
    return product < bound ? -1 : 1;
}

}  // namespace

void analyse_block(decorr_ctx& decorr, const DecodedFrame& frame, int block)
{
    const SubbandRange reference = reference_bands(decorr.coupled[block]);
    const SubbandRange coupling{reference.end,
                                zep_omc_int_cplStartBand2bandFromDC[decorr.coupled[block].end]};
    const auto for_coupled_channels = [&](auto visit) {
        for (int channel = 0; channel < frame.bsi.nfchans; ++channel) {
            if (!frame.blocks[block].channels[channel].chincpl) continue;
            visit(channel, decorr.coefficients[block][frame.slot_of(channel)]);
        }
    };

    // The sum has to be complete before any channel is compared with it, hence the two passes. It
    // includes the channel being compared, and is filled only in the reference bands.
    BinArray<float> sum{};
    for_coupled_channels([&](int channel, const float* coefficients) {
        decorr.channels[channel].energies[block] = {mean_band_energy(coefficients, reference),
                                                    mean_band_energy(coefficients, coupling)};
        const int end = first_bin_of_band(reference.end);
        for (int bin = first_bin_of_band(reference.begin); bin < end; ++bin) {
            sum[bin] += coefficients[bin];
        }
    });

    for_coupled_channels([&](int channel, const float* coefficients) {
        PerBlock<DecorrBandValues>& rows = decorr.channels[channel].correlations;
        const bool is_smoothed = was_coupled_before(decorr, frame, block, channel);
        for (int band = reference.begin; band < reference.end; ++band) {
            const float now = correlation(coefficients, sum.data(), bins_of_band(band));
            // For block 0 this is the last row of the previous frame, so blocks must be analysed
            // in order. After a frame of one block it is the very row written next, so it has to
            // be read first.
            const float before = rows[row_before(decorr, block)][band];
            rows[block][band] =
                is_smoothed ? kNewCorrelationWeight * now + kOldCorrelationWeight * before : now;
        }
    });
}

}  // namespace omc::decorrelation
