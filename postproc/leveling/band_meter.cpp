/*
 * Sums the power of a group's channels per hybrid band over the slots of a block, gathers those
 * sums into analysis bands and converts them to levels. The caller must have assigned the channels
 * to groups beforehand. Clearing the gains along with each measurement gives the later stages a
 * fresh start for adding theirs.
 */
#include "postproc/leveling/band_meter.h"

#include <algorithm>
#include <array>

#include "dsp/simd.h"

namespace nuv {
namespace {

using simd::f32v;
using simd::f32x4;
using HybridPowers = std::array<float, kHybridSlotStride>;

constexpr float kSmallestEnergy = 1e-19f;
constexpr float kLowestLevel = db_to_level(-180);
constexpr float kHighestLevel = db_to_level(30);

// Adds to the given powers, so calling it for several channels yields their power sum. The two
// vectors collect squares of interleaved real and imaginary parts; only after the last slot are
// they sorted into evens and odds and added, which gives one power per band.
void add_channel_power(HybridPowers& powers, const float* channel)
{
    constexpr size_t kSlotFloats = size_t{2} * kHybridSlotStride;
    for (size_t band = 0; band < kHybridSlotStride; band += simd::kLanes) {
        f32v first{};
        f32v second{};
        for (size_t slot = 0; slot < kSlotsPerBlock; ++slot) {
            const float* values = channel + slot * kSlotFloats + 2 * band;
            const f32v a = simd::load(values);
            const f32v b = simd::load(values + simd::kLanes);
            first = simd::mul_add(a, a, first);
            second = simd::mul_add(b, b, second);
        }
        const f32v power = simd::evens(first, second) + simd::odds(first, second);
        simd::store(&powers[band], simd::load(&powers[band]) + power);
    }
}

// The running index never goes back, so each hybrid band counts once. Edges are exclusive ends and
// must not decrease; a band whose edge equals the previous one gets zero energy.
BandValues band_energies(const HybridPowers& powers, const RateConfig& rate)
{
    BandValues energies;
    unsigned hybrid_band = 0;
    for (unsigned band = 0; band < kMaxAnalysisBands; ++band) {
        float energy = 0;
        while (hybrid_band < rate.band_edges[band]) energy += powers[hybrid_band++];
        energies[band] = energy;
    }
    return energies;
}

f32x4 energy_to_level(f32x4 energy)
{
    // The logarithm needs a positive input. The floor corresponds to -190 dB, below the lowest
    // level, so zero energy ends up at exactly that level.
    const auto [mantissa, exponent] =
        split_float(simd::max(energy, simd::splat<f32x4>(kSmallestEnergy)));
    // Half the step, because doubling an energy is 3 dB where doubling an amplitude is 6.
    const f32x4 level = quadratic_log2(mantissa, exponent) * (kLevelPerDoubling / 2);
    return simd::max(level, simd::splat<f32x4>(kLowestLevel));
}

}  // namespace

void NUV_TVOX_PVT_group_band_levels(const nuv_tvox_band_buffer& bands, const RateConfig& rate,
                                    unsigned group_count, float reference, GroupLevels& groups)
{
    groups.levels.group_count = groups.gains.group_count = group_count;
    groups.levels.band_count = groups.gains.band_count = rate.band_count;
    // The four slots of a block add up to 6 dB.
    const float offset = reference + kLevelPerDoubling;

    for (unsigned group = 0; group < group_count; ++group) {
        HybridPowers powers{};
        for (unsigned channel = 0; channel < bands.channel_count; ++channel) {
            if (groups.group_of[channel] == group) add_channel_power(powers, bands.floats(channel));
        }
        const BandValues energies = band_energies(powers, rate);

        BandValues& levels = groups.levels[group];
        for (size_t band = 0; band < kMaxAnalysisBands; band += simd::lanes<f32x4>) {
            // A band with power 1 in each of the four slots has energy 4, which is 6 dB; the
            // offset brings it to about 0 for a reference of 0.
            const f32x4 level = energy_to_level(simd::load<f32x4>(&energies[band])) - offset;
            simd::store(&levels[band], simd::clamp(level, kSilenceLevel, kHighestLevel));
        }
        // The loop above computed all bands in whole vectors, so those that the rate lacks are
        // overwritten here.
        std::fill(levels.begin() + rate.band_count, levels.end(), kSilenceLevel);
        groups.gains[group] = {};
    }
}

}  // namespace nuv
