// Extrapolates the measured correlations into the coupling region.
#include "common/saturate.h"
#include "decoder/core/backend/decorrelator/curves.h"
#include "decoder/core/backend/decorrelator/stages.h"

namespace omc::decorrelation {
namespace {

// What a correlation keeps of itself from one sub-band to the next.
constexpr float kCorrelationDecay = 0.98f;
// Keeps a little dither even when the scale has decayed on a stationary signal.
constexpr float kLeastDitherScale = 0.1f;
constexpr float kDitherGain = 64;
constexpr float kNewEnergyWeight = 0.2f;
constexpr float kOldEnergyWeight = 0.8f;
// Reference bands weaker than this, 1/21 of the coupling region, say nothing about it.
constexpr float kLeastReferenceShare = 0.04761905f;
constexpr float kLeastEnergy = 1e-9f;

// Rises from exp(-3.8), about 0.022, at step 0 to 1 at step 19.
constexpr auto zep_omc_int_estalph_exp_tab =
    zep::ct::table<float, 20>([](int step) { return zep::ct::exp(-0.2 * (19 - step)); });

constexpr std::array<float, kAnalysisBands> zep_omc_int_scale_variance_per_band{
    0.5f,      0.5f,      0.5f,      0.5f,      0.5f,      0.524404f, 0.543139f, 0.557674f,
    0.569034f, 0.577962f, 0.585006f, 0.590581f, 0.595003f, 0.598517f, 0.601314f, 0.603542f,
    0.605318f, 0.606736f, 0.607867f, 0.608771f, 0.609493f, 0.61007f};

// Blocks that share a coupling strategy.
struct Segment {
    // The end block is exclusive, and one range of sub-bands holds for the whole segment.
    int first_block;
    int end_block;
    SubbandRange subbands;
};

struct Estimate {
    float correlation;  // at the first coupled sub-band
    float dither_amplitude;
};

// Nearly Gaussian, with a standard deviation of 1/8.
float draw_dither(uint32_t& state)
{
    constexpr uint32_t kMultiplier = 0x91E6D6A5;
    float sum = 0;
    for (int i = 0; i < 12; ++i) {
        // Unsigned arithmetic wraps as the generator needs, and the added constant lets it start
        // from a state of 0. Each draw ends up within 1/16 of 0 after the final scaling, so twelve
        // of them stay within 0.75.
        state = state * kMultiplier + kMultiplier;
        sum += static_cast<float>(static_cast<int32_t>(state)) * 0x1p-39f;
    }
    return 16 * sum;
}

float dither_weight(float correlation, int subband)
{
    // The top eight bits pick the entry: 0.5 becomes 16384 and reads entry 192. Without saturation
    // a correlation of 1 would become 32768, one past the 16-bit range; held at 32767 it reads
    // entry 255.
    const auto q15 = zep::saturate<int16_t>(std::nearbyint(correlation * 32768));
    return zep_omc_int_mapped_variance[128 + (q15 >> 8)] *
           zep_omc_int_scale_variance_per_band[zep_omc_int_cplStartBand2bandFromDC[subband]];
}

Estimate estimate(const decorr_ctx& decorr, Segment segment, int channel)
{
    const SubbandRange bands = reference_bands(segment.subbands);
    const int blocks = segment.end_block - segment.first_block;
    // Every block and band counts equally: two blocks of three bands weigh 1/6 each. With no
    // reference band the loops add nothing and the estimate is 0.
    const float weight = zep_omc_int_recipr[blocks * (bands.end - bands.begin)];
    float mean = 0;
    float mean_square = 0;
    for (int block = segment.first_block; block < segment.end_block; ++block) {
        for (int band = bands.begin; band < bands.end; ++band) {
            const float measured = decorr.channels[channel].correlations[block][band];
            mean += weight * measured;
            mean_square += weight * measured * measured;
        }
    }
    // Half the standard deviation of the measurements. Values of 0.5 and 0.9 have a deviation of
    // 0.2 and so a spread of 0.1. Rounding could make the variance slightly negative, which the
    // square root must not see.
    const float spread = 0.5f * std::sqrt(std::max(0.0f, mean_square - mean * mean));
    return {std::clamp(mean * kCorrelationDecay, -1.0f, 1.0f),
            std::max(decorr.dither_scale, kLeastDitherScale) * spread};
}

DecorrEnergies smooth_energies(DecorrChannel& state, int block, bool was_coupled)
{
    const DecorrEnergies now = state.energies[block];
    DecorrEnergies& smoothed = state.history.smoothed;
    // A channel that has just become coupled starts from its present energies, not from those of
    // an earlier coupling.
    if (!was_coupled) return smoothed = now;
    return smoothed = {kOldEnergyWeight * smoothed.reference + kNewEnergyWeight * now.reference,
                       kOldEnergyWeight * smoothed.coupling + kNewEnergyWeight * now.coupling};
}

// The louder the coupling region against the reference bands, the more of it is left correlated.
float pull_towards_one(DecorrEnergies energies)
{
    // Counts how often the reference energy fits into the excess. With a reference of 1 and a
    // coupling energy of 3.5, the rest goes from 2.5 to 1.5 to 0.5, so step 2 gives exp(-3.4),
    // about 0.033. The step stops at the last entry, where the pull is 1.
    if (energies.reference >= energies.coupling) return 0;
    const float unit = std::max(energies.reference, kLeastEnergy);
    size_t step = 0;
    float rest = energies.coupling - unit;
    for (; unit < rest && step + 1 < zep_omc_int_estalph_exp_tab.size(); rest -= unit) ++step;
    return zep_omc_int_estalph_exp_tab[step];
}

void derive_block_targets(decorr_ctx& decorr, Segment segment, int block, DecorrEnergies energies,
                          Estimate estimated, PerBlock<DecorrBandValues>& rows)
{
    const SubbandRange subbands = segment.subbands;
    // Full correlation is written directly, without dither or averaging. Two silent regions fail
    // the first comparison and take the normal path.
    if (energies.reference < energies.coupling &&
        energies.reference <= energies.coupling * kLeastReferenceShare) {
        std::fill(&rows[block][subbands.begin], &rows[block][subbands.end], 1.0f);
        return;
    }
    const float pull = pull_towards_one(energies);
    // Block 0 is averaged with the previous frame's last row. A segment that begins later in the
    // frame starts afresh, because the row before it belongs to another coupling strategy.
    const bool is_averaged = block == 0 || block > segment.first_block;
    float correlation = estimated.correlation;
    for (int subband = subbands.begin; subband < subbands.end; ++subband) {
        const float dither = estimated.dither_amplitude * dither_weight(correlation, subband) *
                             draw_dither(decorr.noise_state) * kDitherGain;
        // Without dither, a correlation of 0.6 and a pull of 0.5 give 0.8, and averaging with an
        // earlier 0.4 gives 0.6. Dither fades as the pull grows, so a pull of 1 gives exactly 1
        // before averaging.
        float target = correlation + pull * (1 - correlation) + dither * (1 - pull);
        if (is_averaged) target = 0.5f * target + 0.5f * rows[row_before(decorr, block)][subband];
        rows[block][subband] = std::clamp(target, -1.0f, 1.0f);
        // Each higher sub-band starts from a weaker correlation: 0.9, 0.882, 0.864 and so on.
        correlation *= kCorrelationDecay;
    }
}

void derive_segment_targets(decorr_ctx& decorr, const DecodedFrame& frame, Segment segment)
{
    // Dither would be heard on a steady, tonal signal.
    decorr.dither_scale = decorr.dither_scale / 2 + (decorr.link->is_stationary ? 0.0f : 0.5f);
    for (int channel = 0; channel < frame.bsi.nfchans; ++channel) {
        // Which channels are coupled changes only with the strategy.
        const bool is_coupled = frame.blocks[segment.first_block].channels[channel].chincpl;
        if (!is_coupled || is_excluded(frame, channel)) continue;
        DecorrChannel& state = decorr.channels[channel];
        const Estimate estimated = estimate(decorr, segment, channel);
        for (int block = segment.first_block; block < segment.end_block; ++block) {
            // The smoothing carries state from block to block, so it must run once for each block,
            // in order.
            const DecorrEnergies energies =
                smooth_energies(state, block, was_coupled_before(decorr, frame, block, channel));
            derive_block_targets(decorr, segment, block, energies, estimated, state.targets);
        }
    }
}

}  // namespace

// Cuts the frame wherever a block brings a new coupling strategy. With six blocks and a new
// strategy at block 3, the segments are 0 to 3 and 3 to 6, ends excluded. The frame's end always
// closes the last one, and the flag of block 0 is not consulted.
void derive_targets(decorr_ctx& decorr, const DecodedFrame& frame)
{
    int first = 0;
    for (int end = 1; end <= frame.block_count(); ++end) {
        if (end < frame.block_count() && !frame.blocks[end].cplstre) continue;
        derive_segment_targets(decorr, frame, {first, end, decorr.coupled[first]});
        first = end;
    }
}

}  // namespace omc::decorrelation
