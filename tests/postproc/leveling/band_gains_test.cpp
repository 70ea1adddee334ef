/*
 * Checks both ends of band leveling: measuring the power of channel groups in each band, and
 * applying gains per group and band to the samples. The tests write known samples into a
 * BandSignal, call the function on its block, and compare the levels or the changed samples with
 * values worked out separately. Both functions share GroupLevels, which maps channels to groups
 * and carries levels and gains. Levels are decibels divided by 130, so the tests multiply by 130
 * to compare in decibels.
 */
#include "postproc/leveling/band_gains.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numeric>

#include "postproc/leveling/band_meter.h"
#include "tests/support/band_signal.h"
#include "tests/support/measure.h"
#include "tests/support/signals.h"

namespace nuv {
namespace {

using test::BandSignal;

// The numbering runs on past the count, so a channel beyond it names a group that does not exist
// and counts as ungrouped. The test of the loudest group relies on this for its third channel.
GroupLevels one_group_per_channel(unsigned count, const RateConfig& rate)
{
    GroupLevels groups{{}, {count, rate.band_count, {}}, {count, rate.band_count, {}}};
    std::iota(groups.group_of.begin(), groups.group_of.end(), 0);
    return groups;
}

TEST(BandMeter, ReadsThePowerOfEachBand)
{
    for (const uint32_t sample_rate : kBaseRates) {
        const RateConfig& rate = *find_rate_config(sample_rate, 0);
        BandSignal signal(kStereo);
        test::Random random(sample_rate);
        PerBand<double> energies{};
        for (unsigned band = 0; band < rate.band_count; ++band) {
            // Every band gets its own random level over a 90 dB range, so a bin counted in the
            // wrong band shifts a result visibly.
            const double size = test::from_db(random.uniform(-90, 0));
            for (unsigned bin = rate.band_start(band); bin < rate.band_edges[band]; ++bin) {
                for (unsigned slot = 0; slot < kSlotsPerBlock; ++slot) {
                    tqs_cplx& value = signal.at(kRight, bin, slot);
                    value = {float(random.uniform(-size, size)),
                             float(random.uniform(-size, size))};
                    energies[band] += tqs::power(value);
                }
            }
        }
        GroupLevels groups = one_group_per_channel(2, rate);
        // Prefilled so that the last check can tell that metering resets the gains to zero.
        groups.gains[kRight].fill(1);
        NUV_TVOX_PVT_group_band_levels(signal.block.bands, rate, 2, db_to_level(-7), groups);

        for (unsigned band = 0; band < kMaxAnalysisBands; ++band) {
            // The offset of -6.02 dB is a factor of 1/4 on the summed power, and the +7 undoes the
            // -7 dB passed to the meter. Bands beyond those of the rate must read the floor of
            // -130 dB.
            const double expected =
                band < rate.band_count ? 10 * std::log10(energies[band]) - 6.02 + 7 : -130;
            EXPECT_NEAR(groups.levels[kRight][band] * 130, expected, 0.05) << band;
        }
        EXPECT_EQ(groups.levels[kLeft], uniform_bands(kSilenceLevel));
        EXPECT_EQ(groups.gains[kRight], BandValues{});
    }
}

TEST(BandMeter, SumsAnyNumberOfMembers)
{
    const RateConfig& rate = *find_rate_config(48000, 0);
    BandSignal signal(k7_1_4);
    for (unsigned channel = 0; channel < kMaxChannels; ++channel) signal.at(channel) = {0, 2};
    signal.at(2) = {1e4f, 0};
    GroupLevels groups;
    // Channel 1 has no group and channel 3 names group 4, outside the count of four, so group 1
    // stays at the floor.
    groups.group_of = {0, kNoGroup, 3, 4, 2, 2, 2, 2, 2, 2, 2, 2};
    NUV_TVOX_PVT_group_band_levels(signal.block.bands, rate, 4, 0, groups);

    // A sample of power 4 reads 4 / 4 = 1, or 0 dB. Eight such channels in group 2 add up to 9.03
    // dB. The sample of 1e4 in group 3 would read about 74 dB but is held at 30.
    const double expected_db[] = {0, -130, 9.03, 30};
    for (unsigned group = 0; group < 4; ++group) {
        EXPECT_NEAR(groups.levels[group].back() * 130, expected_db[group], 0.005) << group;
    }
}

TEST(BandGains, ScaleExactlyTheBinsOfTheirBand)
{
    for (const uint32_t sample_rate : kBaseRates) {
        const RateConfig& rate = *find_rate_config(sample_rate, 0);
        // Neighbouring bands differ by 12 dB, so a band edge that is off by one bin shows up at
        // once.
        const auto gain_db = [](unsigned band) { return band % 2 == 0 ? 6.0 : -6.0; };
        BandSignal signal(k7_1, true);
        signal.fill(7, {0.25f, -0.125f});
        GroupLevels groups = one_group_per_channel(8, rate);
        for (unsigned band = 0; band < rate.band_count; ++band) {
            groups.gains[7][band] = db_to_level(gain_db(band));
        }
        apply_band_gains(groups, rate, signal.block, 0, 0);

        for (unsigned band = 0; band < rate.band_count; ++band) {
            for (unsigned bin = rate.band_start(band); bin < rate.band_edges[band]; ++bin) {
                EXPECT_NEAR(signal.at(7, bin, bin % 4).re / 0.25 / test::from_db(gain_db(band)), 1,
                            1e-3);
                // The real part starts at -2 times the imaginary one, and an exact match
                // afterwards proves that both were scaled by the same factor.
                EXPECT_EQ(signal.at(7, bin, bin % 4).re, -2 * signal.at(7, bin).im);
            }
        }
        // The upper bins follow the gain of the top band, which is the one that the default
        // position of at() reads.
        EXPECT_FLOAT_EQ(signal.block.upper->slot(7, 3)[63].re, signal.at(7).re);
    }
}

TEST(BandGains, TheLoudestGroupLimitsAllAndValuesClip)
{
    const RateConfig& rate = *find_rate_config(48000, 0);
    BandSignal signal(k5_1);
    for (const unsigned channel : {0, 1, 2}) signal.fill(channel, {0.5f, -8});
    GroupLevels groups = one_group_per_channel(2, rate);
    groups.levels[0] = groups.levels[1] = uniform_bands(db_to_level(-20));
    groups.levels[1].back() = db_to_level(-10);
    // In the top band group 1 is at -10 dB, 10 dB over the limit of -20 dB. Both groups are
    // therefore cut by 10 dB there on top of the general -3 dB, which makes -13 dB even for group
    // 0. In the lowest band nothing exceeds the limit and -3 dB remains.
    apply_band_gains(groups, rate, signal.block, db_to_level(-3), db_to_level(-20));

    EXPECT_NEAR(test::to_db(signal.at(0).re / 0.5), -13, 0.01);
    EXPECT_NEAR(test::to_db(signal.at(0, 0).re / 0.5), -3, 0.01);
    // -8 at -13 dB would be about -1.79, so the value is clipped to -1.
    EXPECT_EQ(signal.at(1).im, -1);
    EXPECT_EQ(signal.at(2).im, -8) << "a channel in no group";
}

}  // namespace
}  // namespace nuv
