/*
 * Checks a decoder that spreads two channels over 5.1.2 or 7.1.4 speakers, first as a whole and
 * then in its parts. The whole-decoder tests send steady sources and diffuse sound through the
 * Decoder rig, whose state carries on from block to block. The tests of the parts use Source,
 * which turns a direction into the powers that steer_ltrt takes, and hand the resulting direction
 * to pan_encoded_direction. The last two go through a narrow critical range of steer_ltrt and
 * compare the fast curves with the functions they stand for.
 */
#include <gtest/gtest.h>

#include <memory>
#include <numbers>

#include "postproc/spatial/upmix/ltrt3d/curves.h"
#include "postproc/spatial/upmix/ltrt3d/decoder.h"
#include "postproc/spatial/upmix/ltrt3d/panner.h"
#include "postproc/spatial/upmix/ltrt3d/steering.h"
#include "tests/postproc/spatial/upmix_rig.h"

namespace nuv {
namespace {

using std::numbers::pi;
using test::Complex;
using test::Scene;

// The power that the sum of all channels must have within 5 %, whichever scene is played.
constexpr double kSumPower = 2.0486;
constexpr const nuv_tvox_ltrt3d_config* kConfigs[]{&kLtRt3dTo5_1_2, &kLtRt3dTo7_1_4};

// The callback given to the base class holds this object and a reference to the configuration. The
// state is created after the base and initialised in the constructor body, so the callback must
// not run before the constructor is done, and the configuration must outlive the rig.
struct Decoder : test::UpmixRig {
    explicit Decoder(const nuv_tvox_ltrt3d_config& config, uint32_t rate = 48000)
        : UpmixRig(ltrt3d_decoder_scratch_size(),
                   [this, &config, rate](nuv_tvox_band_buffer& bands, zep::Carver scratch) {
                       NUV_TVOX_PVT_ltrt3d_decoder_process(
                           *state, bands, config, test::rate_config(rate).band_edges, scratch);
                   })
    {
        state->init(test::rate_config(rate));
    }

    std::unique_ptr<nuv_tvox_ltrt3d_state> state = std::make_unique<nuv_tvox_ltrt3d_state>();
};

TEST(LtRt3dDecoder, SendsASourceToItsSpeakersAndHoldsThePowerOfTheirSum)
{
    for (const nuv_tvox_ltrt3d_config* config : kConfigs) {
        const ChannelLayout layout = config->layout;
        // Index of the first height channel, as the heights come last: 6 of 8 in 5.1.2 and 8 of 12
        // in 7.1.4. The two channels before it are the ones that take a source in opposite phase.
        const unsigned heights = layout.total() - layout.heights;
        const struct {
            Scene scene;
            unsigned first, end;  // the channels that get most of it
            double share;
        } cases[] = {
            {{{1, 0}}, kLeft, kLeft + 1, 0.9},
            {{{0, 1}}, kRight, kRight + 1, 0.9},
            {{{1, 1}}, kCentre, kCentre + 1, 0.9},
            {{{1, -1}}, heights - 2, heights, 0.9},
            {{{1, std::polar(1.0, -pi / 4)}}, heights, layout.total(), 0.7},
            {{{0, 0}, 1}, kLeftSurround, layout.total(), 0.5},
        };
        for (const auto& each : cases) {
            SCOPED_TRACE(testing::Message() << layout.total() << " channels, " << &each - cases);
            // A new decoder for each scene keeps the smoothing and delays of one case out of the
            // next. The first 60 blocks settle it and the other 20 are measured.
            const auto result = Decoder(*config).settled(each.scene, 60, 20);
            ASSERT_EQ(result.powers.size(), layout.total());
            double power = 0;
            for (unsigned channel = each.first; channel < each.end; ++channel) {
                power += result.powers[channel];
            }
            EXPECT_GT(power / result.total_power, each.share);
            EXPECT_NEAR(result.power_of_sum / kSumPower, 1, 0.05);
            EXPECT_EQ(result.powers[kLfe], 0);
        }
    }
}

// A steady tone meets its own delayed copies, which cancel in the sum of the channels.
TEST(LtRt3dDecoder, NoPhaseDifferenceMakesAToneBlare)
{
    test::GuardedMemory scratch(ltrt3d_decoder_scratch_size());
    for (const nuv_tvox_ltrt3d_config* config : kConfigs) {
        for (int degrees = 0; degrees < 360; degrees += 15) {
            const auto right = std::polar(1.0f, static_cast<float>(degrees * pi / 180));
            Decoder decoder(*config);
            test::BandSignal signal(kStereo);
            for (int block = 0; block < 40; ++block) {
                // The decoder writes its output over the input, so both channels are filled again
                // for each block.
                signal.fill(kLeft, {1, 0});
                signal.fill(kRight, {right.real(), right.imag()});
                NUV_TVOX_PVT_ltrt3d_decoder_process(*decoder.state, signal.block.bands, *config,
                                                    test::rate_config().band_edges,
                                                    zep::Carver(scratch.data()));
            }
            double power = 0;
            for (unsigned channel = 0; channel < config->layout.total(); ++channel) {
                power += tqs::power(signal.at(channel));
            }
            // The input power is 1 + 1 = 2, so 15 dB allows the channels about 63 together.
            EXPECT_LT(10 * std::log10(power / 2), 15) << degrees;
        }
    }
}

TEST(LtRt3dDecoder, DiffuseSoundLastsTwoMoreBlocksAtEveryRate)
{
    for (const uint32_t rate : kBaseRates) {
        Decoder decoder(kLtRt3dTo7_1_4, rate);
        decoder.run({{0, 0}, 1}, 4);
        // The centre has only the shorter delay, the heights only the longer.
        for (const auto& [centre, height] :
             {std::pair{true, true}, {false, true}, {false, false}}) {
            // The silence goes in one block at a time. In its first block both delays still give
            // sound, in the second only the longer one, and in the third neither does.
            decoder.run({{0, 0}}, 1);
            EXPECT_EQ(std::abs(decoder.at(kCentre, 76, 3)) > 0, centre);
            EXPECT_EQ(std::abs(decoder.at(8, 76, 3)) > 0, height);
        }

        // The higher the band, the less of it is delayed.
        const auto& weights = decoder.state->delay_weights;
        // Band 12 must have the same weight at every rate, while band 19 is held to a value at
        // 48000 Hz only.
        EXPECT_NEAR(weights[12].present, 0.8158503, 1e-6);
        for (unsigned band = 13; band < test::rate_config(rate).band_count; ++band) {
            EXPECT_LT(weights[band].past, weights[band - 1].past);
            // The share of delayed sound falls strictly from band to band but never below this
            // floor.
            EXPECT_GE(weights[band].past, 0.13391f);
        }
        if (rate == 48000) {
            EXPECT_NEAR(weights[19].present, 0.9819039, 1e-6);
        }
    }
}

// A source of unit power. The angle from the left input to the right one, and the lead of the right
// input, are in degrees.
struct Source {
    // The four values for steer_ltrt are the total power, the left power minus the right, and the
    // real and imaginary parts of the cross term. At 45 degrees with a lead of 90, both powers are
    // 0.5 and the cross term is -i, so only the last value differs from zero besides the total.
    Source(int angle, int lead)
        : left(std::cos(angle * pi / 180)),
          right(std::polar(std::sin(angle * pi / 180), lead * pi / 180)),
          cross(2 * left * std::conj(right)),
          steering(steer_ltrt({1, static_cast<float>(left * left - std::norm(right)),
                               static_cast<float>(cross.real()), static_cast<float>(cross.imag())}))
    {
    }

    // Members are initialised in the order of their declaration. The cross term needs left and
    // right, and the steering needs all three, so this order must stay.
    double left;
    Complex right;
    Complex cross;
    LtRtSteering steering;
};

TEST(LtRt3dDecoder, ExtractsAndPansASourceFromAnyDirection)
{
    // Left channels have even numbers and the right ones beside them the next odd number, so
    // flipping the lowest bit swaps a pair. Centre and LFE would be swapped with each other and
    // are left out.
    const auto mirror = [](unsigned channel) {
        return channel == kCentre || channel == kLfe ? channel : channel ^ 1;
    };
    for (int angle = 5; angle < 90; angle += 5) {
        for (int lead = 5; lead < 360; lead += 10) {
            SCOPED_TRACE(testing::Message() << angle << ", " << lead);
            // The names bind to the members of Source by position, so a new or moved member has to
            // be matched here.
            const auto [left, right, cross, steering] = Source(angle, lead);

            // Weights that lose nothing of the source are in proportion to its conjugate.
            const Complex from_left{steering.direct.left.re, steering.direct.left.im};
            const Complex from_right{steering.direct.right.re, steering.direct.right.im};
            const double weight = std::norm(from_left) + std::norm(from_right);
            // The source has a power of 1, so by the Cauchy-Schwarz inequality the extracted power
            // can be no more than the weight, and it gets there only if the weights fit the
            // source.
            ASSERT_NEAR(std::norm(from_left * left + from_right * right), weight, 1e-5);
            // The source is extracted in full up to a limit on the imaginary cross term. At 45
            // degrees, a lead of 45 gives 0.71 and full weight, while a lead of 55 gives 0.82 and
            // must give less.
            ASSERT_EQ(weight > 0.999, std::abs(cross.imag()) < 0.7875);

            const auto [front, side, up] = steering.direction;
            for (const nuv_tvox_ltrt3d_config* config : kConfigs) {
                const auto gains = pan_encoded_direction({front, side, up}, *config->basis);
                // Turning the side round must give the same gains with left and right swapped. The
                // tolerance leaves room for small differences between the two halves of the basis.
                const auto mirrored = pan_encoded_direction({front, -side, up}, *config->basis);
                for (unsigned channel = 0; channel < kMaxChannels; ++channel) {
                    ASSERT_NEAR(gains[channel], mirrored[mirror(channel)], 0.01);
                }
            }
        }
    }
}

// The gains come from a separate model in double precision.
TEST(LtRt3dDecoder, PansOnAllThreeRings)
{
    // clang-format off
    const struct {
        // The angle and the lead are those of Source, in degrees. Gains that a row leaves out are
        // zero, so the channels beyond its list must stay silent as well.
        const nuv_tvox_ltrt3d_config& config;
        int angle, lead;
        PerChannel<double> gains;
    } cases[] = {
        {kLtRt3dTo5_1_2, 20, 0, {0.6285, -0.0236, 0.5491, 0, -0.0099, -0.0097, 0, 0}},
        {kLtRt3dTo5_1_2, 30, -40, {0.2100, -0.0047, 0.2795, 0, -0.0003, -0.0021, 0.6171, 0.3038}},
        {kLtRt3dTo5_1_2, 60, 140, {-0.0081, 0.2016, -0.0370, 0, 0.1186, 1.0000, 0, 0}},
        {kLtRt3dTo5_1_2, 35, -110, {0.0067, -0.0003, 0.0001, 0, 0.0241, -0.0007, 0.8858, 0.3573}},
        {kLtRt3dTo7_1_4, 15, 170, {0.3005, -0.0132, 0.0034, 0, 0.9243, 0.0004, 0.0883, 0.0047}},
        {kLtRt3dTo7_1_4, 25, -70,
         {0.0238, 0, 0.0069, 0, 0.0004, -0.0005, 0.0004, 0.0001, 0.9456, 0.0875, 0.0481, 0.0523}},
        {kLtRt3dTo7_1_4, 70, 35, {-0.0233, 0.9346, 0.4834, 0, -0.0173, 0.0587, 0.0171, -0.0231}},
        {kLtRt3dTo7_1_4, 40, 100, {0.3195, 0.2776, 0.0046, 0, 0.3392, 0.1854, 0.3049, 0.1250}},
    };
    // clang-format on
    for (const auto& each : cases) {
        // The direction is copied, as the Source it comes from is gone at the end of the
        // statement.
        const Direction direction = Source(each.angle, each.lead).steering.direction;
        const auto gains = pan_encoded_direction(direction, *each.config.basis);
        for (unsigned channel = 0; channel < kMaxChannels; ++channel) {
            EXPECT_NEAR(gains[channel], each.gains[channel], 1e-4) << &each - cases;
        }
    }
}

TEST(LtRt3dDecoder, ExtractsASourceWhereItsTwoWeightingsCancel)
{
    // Tries each float in the range, a few thousand values, because the trouble spot is too narrow
    // for a coarser step. The side is 0 and the squares of the other two add up to 1, as for a
    // real source. The weight expected here is about 0.094 / 0.38 = 0.247.
    for (float front = -0.3065f; front > -0.3066f; front = std::nextafter(front, -1.0f)) {
        const PairGains weights = steer_ltrt({1, 0, front, -std::sqrt(1 - front * front)}).direct;
        ASSERT_NEAR(tqs::power(weights.left) + tqs::power(weights.right), front * front / 0.38,
                    1e-4);
    }
}

TEST(LtRt3dDecoder, CurvesFollowTheirFunctions)
{
    // The range stops short of 0 and 1, so the ends of the curves are not held to these
    // tolerances.
    for (float x = 0.06f; x <= 0.98f; x += 0.01f) {
        EXPECT_NEAR(diffuse_amplitude(x), std::pow(x, std::sqrt(0.5)), 2e-3) << x;
        EXPECT_NEAR(ring_fade(x), std::pow(x, 5.0 / 7), 2e-3) << x;
        EXPECT_NEAR(pole_fade(x), std::pow(x, std::sqrt(5.0 / 7)), 2e-3) << x;
        // The arcsine is scaled to reach 1 at x = 1, so 0.5 gives 1/3.
        EXPECT_NEAR(arcsine(x), std::asin(x) * 2 / pi, 5e-3) << x;
    }
}

}  // namespace
}  // namespace nuv
