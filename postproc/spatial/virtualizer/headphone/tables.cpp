/*
 * Computes the ear filters and room filters for each family of sample rates as constants, and
 * picks the set for a rate and layout on request. A pair's sum and difference filters are half the
 * sum and half the difference of its near and far paths, so mixing needs two filters per pair
 * instead of four. The returned tables refer to these constants rather than copy them, which makes
 * them cheap to fetch for every block.
 */
#include "postproc/spatial/virtualizer/headphone/tables.h"

#include "postproc/spatial/virtualizer/room/delay_network.h"

namespace nuv {
namespace {

// Indexes kPlacements and the pairs of a family, so the order must match theirs.
enum Pair { kFront, kSurround, kSide, kBack, kTopMiddle, kTopFront, kTopRear, kPairCount };

// Of the left loudspeaker, in the degrees of head::direction().
struct Placement {
    // Azimuth 110 is 70 degrees to the side with polar angle 180: front is cos 70 * cos 180 =
    // -0.34, the cosine of 110 degrees.
    double lateral;
    double polar;
};

// At ear level these are the azimuths 30, 110, 90 and 145; the heights are about 45 degrees up.
constexpr std::array<Placement, kPairCount> kPlacements{
    {{30, 0}, {70, 180}, {90, 0}, {35, 180}, {45, 90}, {30, 55}, {30, 125}}};

using PairList = std::array<Pair, kMaxChannelPairs>;

// Entries beyond a layout's own pairs are never read.
constexpr PairList pairs_of(ChannelLayout layout)
{
    // The order is that of the channels. 5.1 uses two of these pairs and 5.1.2 all three. Entries
    // left out become kFront, so looking them up stays valid.
    if (layout == k5_1 || layout == k5_1_2) return {kFront, kSurround, kTopMiddle};
    if (layout == k7_1 || layout == k7_1_2) return {kFront, kSide, kBack, kTopMiddle};
    if (layout == k5_1_4) return {kFront, kSurround, kTopFront, kTopRear};
    return {kFront, kSide, kBack, kTopFront, kTopRear};
}

constexpr SumDifferenceFilters design_pair(double rate, Placement placement)
{
    const double lateral = head::radians(placement.lateral);
    const head::Direction source = head::direction(lateral, head::radians(placement.polar));
    const double delay = head::interaural_delay(rate, lateral);

    SumDifferenceFilters filters{};
    for (unsigned bin = 0; bin < kHybridBands; ++bin) {
        const double frequency = nuv_tvox_bin_centre_frequencies[bin];
        const head::EarGains gains = head::ear_gains(rate, source, frequency);
        const head::Complex near{gains.left};
        // At 48000 Hz a source at 30 degrees reaches the far ear about 12.9 samples later. From
        // kPhaseBins on the delay is 0 and both paths are real.
        const head::Complex far =
            head::delay_factor(bin < head::kPhaseBins ? delay : 0, frequency) * gains.right;
        filters.sum[bin] = ((near + far) * 0.5).rounded();
        filters.difference[bin] = ((near - far) * 0.5).rounded();
    }
    return filters;
}

struct FamilyTables {
    SlotVector centre;
    std::array<SumDifferenceFilters, kPairCount> pairs;
    RoomFilters room;
};

constexpr FamilyTables design_family(double rate, PerLine<uint32_t> delays, uint32_t tap_shift)
{
    constexpr double kDecaySeconds = 0.3;
    // The send reaches each of the four lines at half its energy.
    constexpr double kInputEnergy = kRoomLines * 0.5;
    // A source straight ahead has equal paths and no delay, so its difference filter is zero and
    // the sum alone is kept.
    FamilyTables tables{design_pair(rate, {0, 0}).sum,
                        {},
                        design_room({delays, tap_shift, kDecaySeconds * rate / kBaseQmfBands,
                                     kRoomEnergyAtReference / kInputEnergy},
                                    rate)};
    for (unsigned pair = 0; pair < kPairCount; ++pair) {
        tables.pairs[pair] = design_pair(rate, kPlacements[pair]);
    }
    return tables;
}

constexpr std::array<FamilyTables, kRateFamilies> kFamilies{
    design_family(kBaseRates[0], {10, 14, 13, 17}, 8),
    design_family(kBaseRates[1], {9, 13, 12, 16}, 7),
    design_family(kBaseRates[2], {7, 9, 9, 11}, 5),
};

}  // namespace

nuv_tvox_hp_virtualizer_tables headphone_tables(const RateConfig& rate, ChannelLayout layout)
{
    const FamilyTables& family = kFamilies[rate.family_index()];
    // kMinus3dB is the gain behind the half energy in design_family; change them together. The
    // all-pass coefficient is 0.6 at a base rate of 48000 and 0.4 at 32000.
    nuv_tvox_hp_virtualizer_tables tables{family.centre,
                                          {},
                                          family.room,
                                          kMinus3dB,
                                          static_cast<float>(0.6 * rate.base_rate / 48000)};
    const PairList pairs = pairs_of(layout);
    for (unsigned pair = 0; pair < kMaxChannelPairs; ++pair) {
        tables.pairs[pair] = &family.pairs[pairs[pair]];
    }
    return tables;
}

}  // namespace nuv
