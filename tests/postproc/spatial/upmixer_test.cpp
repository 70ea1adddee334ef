/*
 * Checks the choice of an upmixer, and then its effect on whole instances fed with tones, noise
 * and silence. The selection test calls select_upmixer directly with a table of output modes; the
 * others build an Upmixing, which sets the decoder and output mode before any signal is run. Their
 * measurements cover the gains from one input channel to the outputs, the LFE, the state left
 * after a clear or a pause, and stereo for which no upmixer is chosen. Instances are stateful, so
 * the order of runs on one of them is part of the test.
 */
#include <gtest/gtest.h>

#include "postproc/spatial/upmix/selection.h"
#include "tests/support/postproc_rig.h"

namespace nuv {
namespace {

using test::Channels;

TEST(Upmixer, SelectsByInputLayoutOutputModeAndDialogueEnhancer)
{
    using Config = const nuv_tvox_sd_config*;
    // Modes in a row share their choices, and nullptr stands for no upmixer. The layout 5.1, for
    // example, is upmixed in mode 5 but 7.1 is not.
    const struct {
        std::vector<uint32_t> modes;
        Config stereo, from_5_1, from_5_1_dialog, from_7_1, from_7_1_dialog;
    } rows[] = {
        // clang-format off
        {{0, 1, 2}, nullptr, nullptr, nullptr, nullptr, nullptr},
        {{3, 4}, &kStereoTo5_1, nullptr, nullptr, nullptr, nullptr},
        {{5}, &kStereoTo7_1, &k5_1To7_1, &k5_1To7_1Dialog, nullptr, nullptr},
        {{6, 11, 12, 14}, &kStereoTo5_1_2, &k5_1To5_1_2, &k5_1To5_1_2Dialog, &k7_1To5_1_2, &k7_1To5_1_2Dialog},
        {{7, 13, 15}, &kStereoTo7_1_2, &k5_1To7_1_2, &k5_1To7_1_2Dialog, &k7_1To7_1_2, &k7_1To7_1_2Dialog},
        {{8, 10}, &kStereoTo5_1, &k5_1Resteer, &k5_1ResteerDialog, &k7_1Resteer, &k7_1ResteerDialog},
        {{9}, &kStereoTo5_1_2, &k5_1To5_1_2, &k5_1To5_1_2Dialog, &k7_1To7_1_2, &k7_1To7_1_2Dialog},
        // clang-format on
    };
    for (const auto& row : rows) {
        for (const uint32_t mode : row.modes) {
            SCOPED_TRACE(mode);
            // Made anew for each mode, because the checks at the end of the loop leave ltrt3d
            // settings behind.
            Params params;
            params.output.mode = static_cast<OutputMode>(mode);
            // Changes the shared params, so the dialogue setting of the last call stays in force:
            // the ltrt3d checks below run with it off.
            const auto chosen = [&](ChannelLayout input, bool dialog) -> Config {
                params.dialog.enable = dialog;
                const nuv_tvox_upmixer_descriptor* descriptor = select_upmixer(input, params);
                if (!descriptor) return nullptr;
                // The descriptor names its output twice, as a channel count and as a target
                // layout, and the two have to agree.
                EXPECT_EQ(descriptor->surround->output_channels, descriptor->target.total());
                return descriptor->surround;
            };
            EXPECT_EQ(chosen(kStereo, false), row.stereo);
            // Stereo has one column because the dialogue enhancer must not change its choice.
            EXPECT_EQ(chosen(kStereo, true), row.stereo);
            EXPECT_EQ(chosen(k5_1, false), row.from_5_1);
            EXPECT_EQ(chosen(k5_1, true), row.from_5_1_dialog);
            EXPECT_EQ(chosen(k7_1, false), row.from_7_1);
            EXPECT_EQ(chosen(k7_1, true), row.from_7_1_dialog);
            EXPECT_EQ(chosen(kMono, false), nullptr);
            EXPECT_EQ(chosen(k5_1_2, false), nullptr);

            // From here the output mode no longer matters: even modes 0 to 2, which have no
            // surround upmixer, give stereo an ltrt3d one, while 5.1 loses its own.
            params.upmix.ltrt3d_enable = true;
            EXPECT_EQ(select_upmixer(k5_1, params), nullptr);
            EXPECT_EQ(select_upmixer(kStereo, params)->ltrt3d, &kLtRt3dTo7_1_4);
            params.upmix.ltrt3d_mode = 1;
            EXPECT_EQ(select_upmixer(kStereo, params)->ltrt3d, &kLtRt3dTo5_1_2);
            // Mode 0 means no upmixer at all; the choice does not fall back to the surround
            // configuration.
            params.upmix.ltrt3d_mode = 0;
            EXPECT_EQ(select_upmixer(kStereo, params), nullptr);
        }
    }
}

enum class Decoder { surround, ltrt3d };

// Sets the ltrt3d decoder explicitly on or off, so that neither kind of test depends on its
// default.
struct Upmixing : test::Instance {
    Upmixing(Decoder decoder, OutputMode mode, uint32_t rate = 48000)
        : Instance(test::info_at(rate))
    {
        nuv_tvox_regulator_enable_set(*this, 0);
        nuv_tvox_ltrt3d_decoder_enable_set(*this, decoder == Decoder::ltrt3d);
        nuv_tvox_output_mode_set(*this, mode, 0, nullptr);
    }
};

TEST(Upmixer, SteersTheHybridBandsAndRoutesThoseAboveByAMatrix)
{
    // clang-format off
    const struct {
        // The gains are listed per output channel, so their number also checks the layout: 7.1.2
        // has 10. In the first row a 3000 Hz tone stays in its own channel at 1.122, about 1 dB
        // up, whereas the 30000 Hz rows of the surround decoder spread one input over several
        // outputs.
        Decoder decoder;
        OutputMode mode;
        ChannelLayout input;
        size_t channel;
        double hertz;
        std::vector<double> gains;
    } cases[] = {
        {Decoder::surround, NUV_TVOX_MODE_5_1, kStereo, kLeft, 3000, {1.122, 0, 0, 0, 0, 0}},
        {Decoder::surround, NUV_TVOX_MODE_5_1, kStereo, kRight, 30000, {0.3389, 0.6035, 0.25, 0, -0.3409, 0.6343}},
        {Decoder::surround, NUV_TVOX_MODE_7_1_2, kStereo, kLeft, 30000, {0.5303, 0.3391, 0.25, 0, 0.5608, -0.0445, 0.4877, -0.217, 0.75, 0.25}},
        {Decoder::surround, NUV_TVOX_MODE_7_1, k5_1, kLeftSurround, 30000, {0, 0, 0, 0, 0.7539, 0.3156, 0.8054, 0.0953}},
        {Decoder::surround, NUV_TVOX_MODE_5_1_2, k7_1, kRightBack, 30000, {0, 0, 0, 0, 0, 1, 0.125, 0.375}},
        {Decoder::ltrt3d, NUV_TVOX_MODE_7_1_4, kStereo, kRight, 30000, {0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    };
    // clang-format on
    for (const auto& each : cases) {
        // The rate has to be 96000 for a 30000 Hz tone to exist, since 48000 ends at 24000 Hz.
        Upmixing instance(each.decoder, each.mode, 96000);
        const auto gains = test::tone_gains(instance, each.input.word(), each.channel, each.hertz);
        ASSERT_EQ(gains.size(), each.gains.size());
        for (size_t channel = 0; channel < gains.size(); ++channel) {
            // The pointer difference is the index of the failing row.
            EXPECT_NEAR(gains[channel], each.gains[channel], 0.005) << &each - cases;
        }
    }
}

TEST(Upmixer, PassesExtractedBassThrough)
{
    const auto lfe_gain = [](Upmixing& instance) {
        nuv_tvox_bass_extraction_enable_set(instance, 1);
        return test::tone_gains(instance, NUV_TVOX_LAYOUT_2_0, kLeft, 40)[kLfe];
    };
    Upmixing plain(Decoder::surround, NUV_TVOX_MODE_7_1_4);
    test::switch_defaults_off(plain);
    const double expected = lfe_gain(plain);
    // Without this a missing LFE would pass, as 0 equals 0 in the comparisons below.
    EXPECT_GT(expected, 0.2);
    for (const Decoder decoder : {Decoder::surround, Decoder::ltrt3d}) {
        Upmixing instance(decoder, NUV_TVOX_MODE_7_1_4);
        EXPECT_NEAR(lfe_gain(instance), expected, 1e-4);
    }
}

TEST(Upmixer, StartsAfreshAfterAClearOrAPause)
{
    const Channels noise = test::noise_channels(2, 8192, 0.03);
    const Channels silence(2, test::Signal(4096));
    for (const Decoder decoder : {Decoder::surround, Decoder::ltrt3d}) {
        Upmixing instance(decoder, NUV_TVOX_MODE_5_1_2);
        const Channels fresh = instance.run(noise, NUV_TVOX_LAYOUT_2_0);
        nuv_tvox_clear(instance);
        // A clear has to restore the starting state completely, hence exact equality rather than a
        // tolerance.
        EXPECT_TRUE(instance.run(noise, NUV_TVOX_LAYOUT_2_0) == fresh);

        // The silence empties the filterbanks, but the statistics would outlast it.
        instance.run(silence, NUV_TVOX_LAYOUT_2_0);
        // Eight channels in 5.1.2 are an input for which the surround table has no upmixer, so the
        // upmixer is idle for this run.
        instance.run(Channels(8, silence[0]), NUV_TVOX_LAYOUT_5_1_2);
        const Channels resumed = instance.run(noise, NUV_TVOX_LAYOUT_2_0);
        // Stereo has no left surround, so this channel shows the upmixer's own work. Small
        // differences are allowed here, unlike after a clear.
        EXPECT_LT(test::error_db(resumed[kLeftSurround], fresh[kLeftSurround]), -100);
    }
}

// Scratch memory is NaN here, so a channel that nobody wrote shows.
TEST(Upmixer, StereoThatIsNotUpmixedStillSuitsTheVirtualizers)
{
    for (const uint32_t rate : {48000u, 96000u}) {
        for (const uint32_t mode : {8u, 9u, 10u, 11u, 14u, 15u}) {
            Upmixing instance(Decoder::ltrt3d, static_cast<OutputMode>(mode), rate);
            // With the decoder enabled but its mode at 0, selection gives stereo no upmixer, as
            // the first test shows.
            nuv_tvox_ltrt3d_decoder_mode_set(instance, 0);
            const Channels output =
                instance.run(test::noise_channels(2, 8192, 0.03), NUV_TVOX_LAYOUT_2_0);
            EXPECT_GT(test::rms(output[kLeft]), 0.003) << mode;
            // A NaN fails this comparison too, so the upper limit catches unwritten channels,
            // while the lower limit above catches lost signal.
            for (const test::Signal& channel : output) EXPECT_LT(test::rms(channel), 0.1) << mode;
        }
    }
}

}  // namespace
}  // namespace nuv
