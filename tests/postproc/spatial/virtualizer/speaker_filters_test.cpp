// The angle filters and the crosstalk sets of the two speaker virtualizers.
#include <gtest/gtest.h>

#include "dsp/cplx.h"
#include "postproc/spatial/virtualizer/speaker/angle_grid.h"
#include "postproc/spatial/virtualizer/speaker/filter_set.h"
#include "tests/postproc/spatial/virtualizer/support.h"
#include "tests/support/band_signal.h"

namespace {

using namespace nuv;
using namespace test;

// Compares the speaker filters with a spherical head model that the tests compute for themselves.
// A filter is a pair of gains per bin, direct and cross; passing them through the model's path
// from speaker to far ear gives the ratio between the ears, which is then held against that of the
// wanted angle. The steering tests drive the interpolation between such designs through a shared
// grid, whose state has to be reset before each measurement. The crosstalk tests use the same
// model to check that the far ear is nearly silent and that energy is kept.
nuv_tvox_angle_filter plain_design(int32_t virtual_speaker, int32_t speaker, uint32_t rate = 48000)
{
    return NUV_TVOX_PVT_angle_filter_design(rate_config(rate), {virtual_speaker, speaker}, nullptr);
}

// With s on the left and -s on the right, the left output is direct * s - cross * s, so this
// difference is the whole gain for a side signal.
Complex on_side_signal(const nuv_tvox_angle_filter& filter, unsigned bin)
{
    return widen(filter.matrix.direct[bin] - filter.matrix.cross[bin]);
}

// The sign of the virtual angle does not matter here, and angles behind the listener are heard as
// their mirror image in front: 120 becomes 180 - 120 = 60, and -150 becomes 30.
TEST(AngleFilter, GivesTheEarsWhatTheVirtualSpeakerWould)
{
    struct Case {
        int32_t virtual_speaker, speaker, heard_at;
        uint32_t rate;
    };
    for (const Case c : {Case{30, 10, 30, 48000},
                         {-90, -1, 90, 48000},
                         {120, 30, 60, 44100},
                         {-150, 20, 30, 32000},
                         {10, 10, 10, 48000}}) {
        const PairMatrix matrix = plain_design(c.virtual_speaker, c.speaker, c.rate).matrix;
        for (unsigned bin = 0; bin < kHybridBands; ++bin) {
            const double hertz = bin_hertz(bin, c.rate);
            const Complex heard = ear_ratio(matrix.direct[bin], matrix.cross[bin],
                                            far_over_near(std::abs(c.speaker), hertz, c.rate));
            EXPECT_LT(std::abs(heard - far_over_near(c.heard_at, hertz, c.rate)), 1e-3) << bin;
            // Direct and cross are scaled together to unit power, which leaves the ratio between
            // the ears unchanged.
            EXPECT_NEAR(tqs::power(matrix.direct[bin]) + tqs::power(matrix.cross[bin]), 1, 1e-5);
        }
    }
    const PairMatrix matrix = plain_design(30, 10).matrix;
    EXPECT_LT(std::abs(widen(matrix.direct[0]) - Complex(0.89764, -0.02330)), 1e-5);
    EXPECT_LT(std::abs(widen(matrix.cross[0]) - Complex(-0.43997, 0.01137)), 1e-5);
}

TEST(AngleFilter, StopsAtTheLimitOfItsSpeakerAngle)
{
    // Each row holds the rate, the speaker angle, the bins and the bands. The limit does not move
    // one way with the angle: at 48 kHz, 10 degrees gives 27 bins and 30 gives 18, but 31 covers
    // all 77 again.
    const uint32_t cases[][4] = {{48000, 1, 77, 20},  {48000, 10, 27, 14}, {48000, 30, 18, 10},
                                 {48000, 31, 77, 20}, {32000, 2, 77, 19},  {32000, 30, 20, 10}};
    for (const auto& c : cases) {
        const nuv_tvox_angle_filter filter = plain_design(90, c[1], c[0]);
        EXPECT_EQ(filter.bin_count, c[2]) << c[1];
        EXPECT_EQ(filter.band_count, c[3]) << c[1];
    }
}

TEST(AngleFilter, CorrectsTheBassByItsMeanPowerAlongTheListeningLine)
{
    const LowFrequencyExponents& exponents = low_frequency_exponents(rate_config());
    for (const auto& [bin, value] :
         {std::pair{0, -0.25}, {4, -0.24714}, {11, -0.11877}, {17, -0.00333}}) {
        EXPECT_NEAR(exponents[bin], value, 1e-5);
    }

    const PairMatrix plain = plain_design(90, 10).matrix;
    const PairMatrix corrected =
        NUV_TVOX_PVT_angle_filter_design(rate_config(), {90, 10}, &exponents).matrix;
    // Sideways distance of each speaker from the middle for 10 degrees at 0.6858 m, about 0.121 m.
    const double offset = 0.6858 * std::tan(std::numbers::pi / 18);
    for (unsigned bin = 0; bin < kHybridBands; ++bin) {
        const double phase_per_metre = 8 * std::numbers::pi / 343 * std::floor(bin_hertz(bin));
        double power = 0;
        // The places run along a line from 0.229 m left to 0.229 m right of the middle. At each
        // one both speakers' contributions are added with the phase of their own path length
        // before the power is taken.
        for (int place = -30; place <= 30; ++place) {
            const auto from = [&](double speaker) {
                return std::polar(1.0,
                                  -phase_per_metre * std::hypot(0.00762 * place + speaker, 0.6858));
            };
            power += std::norm(widen(plain.direct[bin]) * from(offset) +
                               widen(plain.cross[bin]) * from(-offset)) /
                     62;
        }
        // The correction is a real gain, the power raised to a negative exponent, so a louder bin
        // is turned down: at -0.25, a power of 16 would give 0.5. Bins above 17 keep their plain
        // value.
        const double expected = bin <= 17 ? std::pow(power, exponents[bin]) : 1;
        EXPECT_LT(std::abs(widen(corrected.cross[bin]) / widen(plain.cross[bin]) - expected), 2e-3);
    }
}

class Steering : public testing::Test {
protected:
    static constexpr unsigned kStartBin = 3;

    // The left output for a steady input, once the energies have settled.
    Complex run(AngleSpan span, float steering, float right_gain, unsigned bin)
    {
        // Both resets matter: the grid carries energies from one call to the next, and the filter
        // overwrites the signal it is given.
        grid.state = {};
        signal.fill(kLeft, {1, 0});
        signal.fill(kRight, {right_gain, 0});
        NUV_TVOX_PVT_angle_filter_interpolate(grid, {signal.block.bands, kLeft, kStartBin},
                                              rate_config(), span, nullptr, steering);
        return widen(signal.at(kLeft, bin));
    }

    nuv_tvox_angle_filter_grid grid{};
    BandSignal signal{kStereo};
};

// The angle used is speaker + (nominal - speaker) * steering^2, with steering above 1 held at 1.
// For {10, 90} at 0.5 that is 10 + 80 * 0.25 = 30, which lies 0.4 of the way from the design at 28
// to the one at 33.
TEST_F(Steering, MovesFromTheSpeakersToTheNominalAngleWithItsSquare)
{
    // The result lies `share` of the way between two designs.
    struct Case {
        AngleSpan span;
        float steering;
        int32_t from, to;
        double share;
    };
    for (const Case c : {Case{{10, 30}, 0, 10, 10, 0},
                         {{10, 30}, 1, 30, 30, 0},
                         {{10, 90}, 1.5f, 90, 90, 0},
                         {{10, 90}, 0.5f, 28, 33, 0.4},
                         {{10, 90}, 0.95f, 80, 90, 0.22},
                         {{28, 30}, 0.5f, 28, 29, 0.5},
                         {{30, 30}, 0.5f, 30, 30, 0}}) {
        const nuv_tvox_angle_filter from = plain_design(c.from, c.span.speaker);
        const nuv_tvox_angle_filter to = plain_design(c.to, c.span.speaker);
        for (unsigned bin = 0; bin < kHybridBands; ++bin) {
            // A right gain of -1 makes a pure side signal, so nothing is shared between the
            // channels and the filter acts on all of it.
            const Complex heard = run(c.span, c.steering, -1, bin);
            // Bins below the start bin, and those past the limit set by the speaker angle, must
            // come through exactly unchanged.
            if (bin < kStartBin || bin >= from.bin_count) {
                EXPECT_EQ(heard, 1.0) << bin;
                continue;
            }
            // At zero steering the virtual speaker sits on the real one and the input passes as it
            // is.
            const Complex expected = c.steering == 0 ? 1.0
                                                     : on_side_signal(from, bin) * (1 - c.share) +
                                                           on_side_signal(to, bin) * c.share;
            EXPECT_LT(std::abs(heard - expected), 1e-5) << c.steering << " at " << bin;
        }
    }
}

TEST_F(Steering, KeepsWhatTheChannelsShareOutOfTheFilter)
{
    constexpr unsigned kBin = 9;
    const PairMatrix matrix = plain_design(90, 10).matrix;
    // The side signal's amplitude is 0, a half and all of the mid signal's.
    for (const auto& [right, share] : {std::pair{1.0, 0.98}, {1 / 3.0, 0.5}, {0.0, 0.02}}) {
        // This part of the mid signal bypasses the filter and is subtracted from both channels
        // before filtering. For a right gain of 1/3 it is 0.5 * 2/3 = 1/3, leaving 2/3 on the left
        // and nothing on the right.
        const double kept = share * (1 + right) / 2;
        const Complex expected = kept + widen(matrix.direct[kBin]) * (1 - kept) +
                                 widen(matrix.cross[kBin]) * (right - kept);
        EXPECT_LT(std::abs(run({10, 90}, 1, float(right), kBin) - expected), 1e-5) << right;
    }
}

TEST(CrosstalkSets, AllCancelFrom1kHzToTheirEnd)
{
    // The angle that each set is made for, between the least and the most that select it.
    const uint32_t steps[][3] = {{0, 6, 7},    {8, 8, 9},    {10, 10, 11}, {12, 12, 13},
                                 {14, 15, 17}, {18, 20, 22}, {23, 25, 27}, {28, 30, 30}};
    nuv_tvox_virtualizer_filter_set set;
    for (const auto& step : steps) {
        for (const uint32_t angle : step) {
            for (const uint32_t rate : kBaseRates) {
                NUV_TVOX_PVT_virtualizer_filter_set_select(set, rate_config(rate), angle);
                const PairMatrix& canceller = set.filters->canceller;
                const unsigned bins = rate_config(rate).band_start(set.filters->band_count);
                // Makes sure that the cancellation check below, which skips bins under 1 kHz, has
                // at least one bin to look at.
                ASSERT_GT(bin_hertz(bins - 1, rate), 1000);
                for (unsigned bin = 0; bin < bins; ++bin) {
                    // The path uses the set's own angle, not the requested one, because all three
                    // angles of a row select the same set.
                    const Complex path = far_over_near(step[1], bin_hertz(bin, rate), rate);
                    const PairMatrix& listening = set.filters->listening;
                    EXPECT_LT(
                        std::abs(widen(listening.cross[bin]) / widen(listening.direct[bin]) - path),
                        1e-4);
                    if (bin_hertz(bin, rate) < 1000) continue;
                    EXPECT_LT(
                        std::norm(ear_ratio(canceller.direct[bin], canceller.cross[bin], path)),
                        0.1)
                        << rate << " Hz, " << angle << " degrees, bin " << bin;
                }
            }
        }
    }
}

TEST(CrosstalkStage, CancelsFromItsStartBinAndHoldsEachBandsEnergy)
{
    const RateConfig& rate = rate_config();
    nuv_tvox_virtualizer_filter_set set;
    NUV_TVOX_PVT_virtualizer_filter_set_select(set, rate, 10);
    BandSignal signal(kStereo);
    signal.fill(kLeft, {1, 0});
    cancel_crosstalk(set, rate, 6, signal.block.bands);

    for (unsigned band = 0; band < 14; ++band) {
        double energy = 0;
        for (unsigned bin = rate.band_start(band); bin < rate.band_edges[band]; ++bin) {
            const Complex left = widen(signal.at(kLeft, bin));
            const Complex right = widen(signal.at(kRight, bin));
            const Complex path = far_over_near(10, bin_hertz(bin));
            // Energy at both ears, divided by what one speaker with unit output would deliver
            // there, so an unprocessed bin counts as exactly 1.
            const double at_ears =
                (std::norm(left + right * path) + std::norm(right + left * path)) /
                (1 + std::norm(path));
            // The stage holds the mean of the energy at the speakers and at the ears. With a unit
            // input in each bin, a band must add up to its number of bins.
            energy += (std::norm(left) + std::norm(right) + at_ears) / 2;
            // Below the start bin nothing crosses over to the right speaker.
            EXPECT_EQ(right == 0.0, bin < 6);
            if (bin >= 14) {
                EXPECT_LT(std::abs((right + left * path) / (left + right * path)), 0.1);
            }
        }
        EXPECT_NEAR(energy, rate.band_edges[band] - rate.band_start(band), 1e-3) << band;
    }
    // At 10 degrees the set ends after 14 bands, so bin 27 is the first one left alone.
    EXPECT_EQ(widen(signal.at(kLeft, 27)), 1.0);
}

}  // namespace
