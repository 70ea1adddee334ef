/*
 * Checks a decoder that steers sources and spreads ambience from stereo, 5.1 or 7.1 to more
 * speakers. Most tests send a Scene, made of fixed channel values and a level of uncorrelated
 * noise, through the Decoder rig and read gains or powers per channel. The rig passes its options
 * on with every block and its handle keeps the history, so a test can change a mode in the middle
 * of a sound. Matrices, smoothing factors and the decorrelator are also tested directly, without
 * the rig.
 */
#include <gtest/gtest.h>

#include <memory>
#include <numbers>

#include "postproc/spatial/upmix/surround/decoder.h"
#include "tests/postproc/spatial/upmix_rig.h"

namespace nuv {
namespace {

using test::Bins;
using test::Complex;
using test::Scene;

constexpr SurroundOptions kFull{};
constexpr SurroundOptions kReduced{.full_ambience = false};
// A gain of 1 dB, the same that the noise test expects for the total power.
constexpr double kStereoGain = 1.12202;

// The callback reads the options through this object at each block, so changing them between two
// runs takes effect on the next one. The configuration is held by reference and must outlive the
// rig.
struct Decoder : test::UpmixRig {
    Decoder(const nuv_tvox_sd_config& config, SurroundOptions initial)
        : UpmixRig(surround_decoder_scratch_size(),
                   [this, &config](nuv_tvox_band_buffer& bands, zep::Carver scratch) {
                       const RateConfig& rate = test::rate_config();
                       NUV_TVOX_PVT_surround_decoder_process(*handle, bands, config,
                                                             rate.band_edges, surround_tuning(rate),
                                                             options, scratch);
                   }),
          options(initial)
    {
    }

    std::unique_ptr<nuv_tvox_sd_handle> handle = std::make_unique<nuv_tvox_sd_handle>();
    SurroundOptions options;
};

const Scene kUncorrelated{{0, 0}, 1};

TEST(SurroundDecoder, SteersOneSourceToItsSpeakers)
{
    constexpr Complex j{0, 1};
    // Equal inputs add up to sqrt(2) times the stereo gain in the centre, 1.58677. Spread evenly
    // over three speakers, each gets 1 / sqrt(3) of that, which keeps the power. So does the mix
    // for bins 2 and 3: two times 0.793 squared plus 1.122 squared is again 2.518.
    constexpr double kCentred = 1.58677, kThird = kCentred * 0.57735, kHalf = kCentred / 2;
    constexpr SurroundOptions kSpread{.centre_spreading = true};
    constexpr SurroundOptions kReducedSpread{.full_ambience = false, .centre_spreading = true};
    constexpr Bins kAboveBass{4, kHybridBands};
    // clang-format off
    const struct {
        // Input and output list one value per channel. In k5_1Resteer the front pair of 1 and 1
        // moves to the centre, where sqrt(2) is added to the 2 already there. From 7.1 to 5.1.2
        // the last two channels are folded into the surrounds: 5 + 7 = 12 and 6 + 8 = 14.
        const nuv_tvox_sd_config& config;
        SurroundOptions options;
        Bins bins;
        std::vector<Complex> input, output;
    } cases[] = {
        {kStereoTo5_1, kFull, {}, {1, 0}, {kStereoGain, 0, 0, 0, 0, 0}},
        {kStereoTo5_1, kFull, {}, {0, 1}, {0, kStereoGain, 0, 0, 0, 0}},
        {kStereoTo5_1, kFull, kAboveBass, {1, 1}, {0, 0, kCentred, 0, 0, 0}},
        {kStereoTo5_1, kFull, {}, {1, -1}, {0, 0, 0, 0, 0.82343 * j, 0.82343 * j}},
        {kStereoTo7_1_2, kFull, {}, {1, -1}, {0, 0, 0, 0, 0, 0, 0.79968 * j, 0.79968 * j, 0, 0}},
        // Centre spreading, which full ambience always applies to the bass.
        {kStereoTo5_1, kFull, {0, 2}, {1, 1}, {kStereoGain, kStereoGain, 0, 0, 0, 0}},
        {kStereoTo5_1, kFull, {2, 4}, {1, 1}, {kHalf, kHalf, kStereoGain, 0, 0, 0}},
        {kStereoTo5_1, kSpread, {2, 4}, {1, 1}, {1.06930, 1.06930, 0.48064, 0, 0, 0}},
        {kStereoTo5_1, kSpread, kAboveBass, {1, 1}, {kThird, kThird, kThird, 0, 0, 0}},
        {kStereoTo5_1, kReduced, {}, {1, 1}, {0, 0, kCentred, 0, 0, 0}},
        {kStereoTo5_1, kReducedSpread, {}, {1, 1}, {kThird, kThird, kThird, 0, 0, 0}},
        // Channels that no stage takes keep their content.
        {k5_1Resteer, kReduced, {}, {1, 1, 2, 3, 4, 5}, {0, 0, 3.41421, 3, 4, 5}},
        {k5_1ResteerDialog, kReduced, {}, {1, 1, 2, 3, 4, 5}, {1, 1, 2, 3, 4, 5}},
        {k5_1To7_1, kFull, {}, {1, 2, 3, 4, 1, 1}, {1, 2, 3, 4, 0, 0, 0.73205, 0.73205}},
        // A stage reads the input, not what the stage before it added.
        {k5_1To7_1Dialog, kFull, {}, {1, -1, 0, 0, 1, 0}, {0, 0, 0, 0, 1, 0, 0.71271 * j, 0.71271 * j}},
        {k7_1To5_1_2, kFull, {}, {1, 2, 3, 4, 5, 6, 7, 8}, {1, 2, 3, 4, 12, 14, 0, 0}},
        {k7_1To7_1_2, kFull, {}, {1, 2, 3, 4, 5, 6, 7, 8}, {1, 2, 3, 4, 5, 6, 7, 8, 0, 0}},
    };
    // clang-format on
    for (const auto& each : cases) {
        SCOPED_TRACE(&each - cases);
        const auto result =
            Decoder(each.config, each.options).settled({each.input}, 10, 1, each.bins);
        ASSERT_EQ(result.gains.size(), each.output.size());
        for (size_t channel = 0; channel < each.output.size(); ++channel) {
            // The difference is complex, so the phase has to match too, such as the quarter turn
            // that j stands for.
            EXPECT_LT(std::abs(result.gains[channel] - each.output[channel]), 1e-3) << channel;
        }
    }
}

// A wrong gain, row or boundary of a region shows as a jump or in the power, which dips by up to
// 3 dB between the rearmost speakers.
TEST(SurroundDecoder, MovesASourceSmoothlyRoundTheCircleInEveryConfiguration)
{
    constexpr int kSteps = 96;
    for (const nuv_tvox_sd_config* config :
         {&kStereoTo5_1, &kStereoTo7_1, &kStereoTo5_1_2, &kStereoTo7_1_2, &k5_1Resteer,
          &k5_1ResteerDialog, &k5_1To7_1, &k5_1To7_1Dialog, &k5_1To5_1_2, &k5_1To5_1_2Dialog,
          &k5_1To7_1_2, &k5_1To7_1_2Dialog, &k7_1Resteer, &k7_1ResteerDialog, &k7_1To5_1_2,
          &k7_1To5_1_2Dialog, &k7_1To7_1_2, &k7_1To7_1_2Dialog}) {
        Decoder decoder(*config, kReduced);
        for (const nuv_tvox_sd_stage& stage : config->stages()) {
            std::vector<double> previous;
            for (int step = 0; step <= kSteps; ++step) {
                // Half a turn of this angle takes the source round the whole circle: 0 is left, a
                // quarter of pi the centre, half of pi right, three quarters the opposite phase,
                // and pi is left again with its sign turned.
                const double angle = std::numbers::pi * step / kSteps;
                Scene scene{std::vector<Complex>(config->input_channels)};
                // Only the two inputs of the stage under test get a signal; the others stay at
                // zero.
                scene.source[stage.left_input] = std::cos(angle);
                scene.source[stage.right_input] = std::sin(angle);
                // Without the reset, smoothing from the step before would blur a jump between two
                // neighbouring steps.
                decoder.handle->reset();
                const auto result = decoder.run(scene, 1, {70, 72});

                // The source has a power of 1, so with the gain of the configuration taken out the
                // result should be near 1. The lower limit of 0.49 leaves room for the dip of 3
                // dB.
                const double power = result.total_power / (config->gain * config->gain);
                ASSERT_TRUE(power > 0.49 && power < 1.01) << step << ": " << power;
                for (size_t channel = 0; channel < previous.size(); ++channel) {
                    // There is nothing to compare at the first step of a stage, as the list is
                    // still empty. Magnitudes are compared, so a gain may change its sign on the
                    // way.
                    ASSERT_NEAR(std::abs(result.gains[channel]), previous[channel], 0.3) << step;
                }
                previous.clear();
                for (const Complex gain : result.gains) previous.push_back(std::abs(gain));
            }
        }
    }
}

TEST(SurroundDecoder, EveryAmbienceMixKeepsItsPowerThroughAnOnset)
{
    for (const nuv_tvox_sd_matrix_set* set :
         {&kSetF5, &kSetF5H, &kSetF7, &kSetF7H, &kSetQ4, &kSetQ4H, &kSetQ6, &kSetQ6H, &kSetS4,
          &kSetS4H, &kSetP2}) {
        for (const AmbienceMix& mix : {set->full, set->reduced}) {
            for (const float onset : {0.0f, 0.3f, 0.7f, 1.0f}) {
                // The weights depend on how much the steady and the transient matrix have in
                // common. Two matrices that are alike add up more strongly, and the weights have
                // to make up for it to hold the power at every onset.
                const AmbienceWeights weights = ambience_weights(onset, mix.correlation, false);
                double squares = 0;
                for (unsigned row = 0; row < set->rows; ++row) {
                    for (unsigned signal = 0; signal < mix.signals; ++signal) {
                        // The two matrices are mixed before squaring, since the cross term between
                        // them is part of the power.
                        squares += std::pow(weights.steady * mix.steady[row][signal] +
                                                weights.transient * mix.transient[row][signal],
                                            2);
                    }
                }
                // Two input signals of unit power must come out with a total power of 2.
                EXPECT_NEAR(squares, 2, 1e-4) << "correlation " << mix.correlation;
            }
        }
    }
}

TEST(SurroundDecoder, SpreadsUncorrelatedNoiseOverAllSpeakersAtItsOwnPower)
{
    constexpr Bins kTopBand{54, kHybridBands};
    for (const auto* config : {&kStereoTo5_1, &kStereoTo7_1, &kStereoTo5_1_2, &kStereoTo7_1_2}) {
        Decoder decoder(*config, kReduced);
        const auto result = decoder.settled(kUncorrelated, 250, 30, kTopBand);
        EXPECT_NEAR(10 * std::log10(result.total_power), 1, 0.5);
        for (unsigned channel = 0; channel < config->output_channels; ++channel) {
            // Checks both ways at once: every speaker has more than 0.02 of the power, and the LFE
            // does not.
            EXPECT_EQ(result.powers[channel] > 0.02, channel != kLfe) << channel;
        }

        decoder.options.attenuate_ambience = true;
        // The same decoder runs on with its history, so only the option differs. A change of -1.8
        // dB leaves about 66 % of the power.
        const double attenuated = decoder.run(kUncorrelated, 30, kTopBand).total_power;
        EXPECT_NEAR(10 * std::log10(attenuated / result.total_power), -1.8, 0.2);
    }
}

TEST(SurroundDecoder, AnOnsetPullsTheAmbienceToTheFrontForAWhile)
{
    Decoder decoder(kStereoTo5_1, kReduced);
    // All calls share one decoder, so each level follows on from the last one and the order of the
    // checks below matters. A settling of 0 looks at the two blocks right after the change.
    const auto surround_share = [&](double level, unsigned settling) {
        const auto result = decoder.settled({{0, 0}, level}, settling, 2, {54, kHybridBands});
        return (result.powers[kLeftSurround] + result.powers[kRightSurround]) / result.total_power;
    };
    EXPECT_GT(surround_share(0.1, 250), 0.4);
    // A step from 0.1 to 0.12 is 1.6 dB and must not count as an onset, while the next one, from
    // 0.12 to 0.5, is 12.4 dB and must.
    EXPECT_GT(surround_share(0.12, 0), 0.4);
    EXPECT_LT(surround_share(0.5, 0), 0.1);
    // The pull to the front wears off slowly: it is still there about ten blocks later and gone
    // after some 200 more.
    EXPECT_LT(surround_share(0.5, 10), 0.3);
    EXPECT_GT(surround_share(0.5, 200), 0.4);
}

TEST(SurroundDecoder, SmoothsOverTheSameTimesAtEveryRate)
{
    for (const uint32_t rate : {48000u, 44100u, 32000u, 88200u}) {
        const RateConfig& config = test::rate_config(rate);
        const nuv_tvox_sd_tuning tuning = surround_tuning(config);
        const double blocks_per_ms = rate / 1000.0 / config.frame_length;
        // The slow smoothing has a half-life of 200 ms. With frames of 256 samples at 48000 Hz
        // that is 37.5 blocks, after which half of the old value is left.
        EXPECT_NEAR(std::pow(tuning.slow_smoothing.keep, 200 * blocks_per_ms), 0.5, 1e-5);
        // The band smoothing is given by time constants instead, after which 1 / e is left: 99 ms
        // in the first band and 23 ms in the last.
        EXPECT_NEAR(std::log(tuning.band_smoothing.front().keep) * 99 * blocks_per_ms, -1, 1e-5);
        EXPECT_NEAR(std::log(tuning.band_smoothing.back().keep) * 23 * blocks_per_ms, -1, 1e-5);
    }
}

TEST(SurroundDecoder, FullAmbienceRingsOnUnlessItsModeChanges)
{
    for (const bool is_interrupted : {false, true}) {
        Decoder decoder(kStereoTo5_1, kFull);
        decoder.run(kUncorrelated, 10);
        // In the interrupted case a single block without full ambience is enough to clear its
        // history; in the other case this line changes nothing.
        decoder.options.full_ambience = !is_interrupted;
        decoder.run({{0, 0}}, 1);
        decoder.options.full_ambience = true;
        decoder.run({{0, 0}}, 1);
        // The input has been silent for a whole block, so any sound here comes from the history.
        // It must be there without the interruption and be exactly zero after it.
        EXPECT_EQ(decoder.at(kLeftSurround, 0, 0) == Complex{}, is_interrupted);
        // The bins past the last band only pad the slot and must stay zero in both cases.
        for (unsigned bin = kHybridBands; bin < kHybridSlotStride; ++bin) {
            EXPECT_EQ(decoder.at(kLeftSurround, bin, 3), Complex{});
        }
    }
}

TEST(AmbienceDecorrelator, DelaysEachBinByItsOwnThreeTimes)
{
    const struct {
        unsigned bin;
        int first, second, third;
    } cases[] = {{0, 23, 29, 31},  {3, 31, 23, 29},  {4, 29, 31, 23},  {9, 31, 23, 29},
                 {10, 13, 17, 19}, {16, 19, 13, 17}, {18, 17, 19, 13}, {19, 5, 11, 7},
                 {40, 1, 7, 5},    {41, 1, 2, 3},    {76, 1, 2, 3}};
    // Every value tells its bin and time: the left ones in the real part, the right in the other.
    const auto stamp = [](unsigned bin, int time) {
        // Adding 1 to the time keeps the first slot apart from the zero that stands for the time
        // before the start. Bin 40 at time 2 gives 3040. The largest stamp is below 50000, which a
        // float holds exactly, so the comparisons below can be exact.
        return time < 0 ? 0.0f : static_cast<float>(1000 * (time + 1) + bin);
    };
    AmbienceDecorrelator decorrelator;
    AmbienceSignals signals;
    // The 48 slots go beyond the longest delay of 31, so each bin is seen both before and after
    // its first delayed value comes out. The decorrelator keeps its history from block to block.
    for (int start = 0; start < 48; start += kSlotsPerBlock) {
        for (unsigned bin = 0; bin < kHybridBands; ++bin) {
            for (int slot = 0; slot < int{kSlotsPerBlock}; ++slot) {
                signals[0].bin(bin)[slot] = {stamp(bin, start + slot), 0};
                signals[1].bin(bin)[slot] = {0, stamp(bin, start + slot)};
            }
        }
        decorrelator.process(signals);
        for (const auto& [bin, first, second, third] : cases) {
            // Each row holds the delays of the left and the right signal in one output. Every
            // delay serves once for the left and once for the right, but never for both in the
            // same output. In bin 19 at time 20, the first output has the left value of time 15,
            // 16019, and the right one of time 9, 10019.
            const int delays[][2] = {{first, second}, {third, first}, {second, third}};
            for (unsigned index = 0; index < kDecorrelatedSignals; ++index) {
                for (int slot = 0; slot < int{kSlotsPerBlock}; ++slot) {
                    // The outputs follow the extracted signals in the same array, which process
                    // reads as its input.
                    const tqs_cplx value = signals[kExtractedSignals + index].bin(bin)[slot];
                    ASSERT_EQ(value.re, stamp(bin, start + slot - delays[index][0]));
                    ASSERT_EQ(value.im, stamp(bin, start + slot - delays[index][1]));
                }
            }
        }
    }
}

}  // namespace
}  // namespace nuv
