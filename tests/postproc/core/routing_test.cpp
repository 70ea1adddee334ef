// Which input reaches which output, and how loud.
#include <gtest/gtest.h>

#include <cmath>

#include "postproc/core/stages/height_filters.h"
#include "tests/support/postproc_rig.h"

namespace test {
namespace {

constexpr uint32_t k1_0 = NUV_TVOX_LAYOUT_1_0;
constexpr uint32_t k2_0 = NUV_TVOX_LAYOUT_2_0;
constexpr uint32_t k5_1 = NUV_TVOX_LAYOUT_5_1;
constexpr uint32_t k7_1 = NUV_TVOX_LAYOUT_7_1;
constexpr uint32_t k5_1_2 = NUV_TVOX_LAYOUT_5_1_2;
constexpr uint32_t k5_1_4 = NUV_TVOX_LAYOUT_5_1_4;
// The low four bits of a layout value are its channel count, which the sweep over all modes uses
// to size its input.
constexpr uint32_t kLayouts[] = {
    k1_0, k2_0, k5_1, k7_1, k5_1_2, NUV_TVOX_LAYOUT_7_1_2, k5_1_4, NUV_TVOX_LAYOUT_7_1_4};

// An instance with its default features off and a given output mode, so that measured gains come
// from routing alone plus whatever a test switches on.
struct Rig : Instance {
    explicit Rig(uint32_t mode, uint32_t sample_rate = 48000) : Instance(at_rate(sample_rate))
    {
        switch_defaults_off(*this);
        nuv_tvox_output_mode_set(*this, mode, 0, nullptr);
    }

    // Static because its result is passed to the base class constructor, before any member of the
    // rig exists.
    static nuv_tvox_init_info at_rate(uint32_t sample_rate)
    {
        nuv_tvox_init_info info = default_info();
        info.sample_rate = sample_rate;
        return info;
    }
};

void expect_gains(const std::vector<double>& actual, const std::vector<double>& expected,
                  double tolerance = 0.0025)
{
    // A wrong number of outputs ends the comparison here, before the loop could index past the
    // shorter list.
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t channel = 0; channel < actual.size(); ++channel) {
        EXPECT_NEAR(actual[channel], expected[channel], tolerance) << "output " << channel;
    }
}

TEST(Routing, TonesReachTheOutputsOfEachMode)
{
    // Each row sends a tone into one input channel and lists the signed gain expected at every
    // output, so the length of the list also checks the output count of the mode. A centre at .707
    // in both fronts keeps its total power, as 0.5 + 0.5 = 1. The negative gain for a surround in
    // mode 2 is an inverted phase, which a comparison of magnitudes would miss.
    const struct {
        uint32_t layout;
        uint32_t mode;
        size_t channel;
        std::vector<double> gains;
    } cases[] = {
        {k5_1, 1, 2, {.707, .707}},
        {k5_1, 1, 4, {1, 0}},
        {k5_1, 2, 4, {-.87, .5}},
        {k5_1_2, 1, 4, {.7718, 0}},
        {k5_1_2, 1, 7, {0, .7718}},
        {k1_0, 1, 0, {.707, .707}},
        {k1_0, 3, 0, {.707, .707, 0, 0, 0, 0}},
        {k2_0, 0, 1, {.707}},
        {k7_1, 4, 6, {0, 0, 0, 0, .87, .5}},
        {k7_1, 6, 7, {0, 0, 0, 0, 0, 1, 0, 0}},
        {k7_1, 12, 6, {0, 0, 0, 0, 1, 0, 0, 0, 0, 0}},
        {k5_1, 7, 4, {0, 0, 0, 0, 0, 0, 1, 0, 0, 0}},
        {k5_1_2, 5, 6, {0, 0, 0, 0, .707, 0, 0, 0}},
        {k5_1_2, 12, 7, {0, 0, 0, 0, 0, 0, 0, .707, 0, .707}},
        {k5_1_2, 13, 6, {0, 0, 0, 0, 0, 0, 0, 0, .707, 0, .707, 0}},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(&row - cases);
        Rig base(row.mode);
        expect_gains(tone_gains(base, row.layout, row.channel), row.gains);
        // A 30 kHz tone lies above the 24 kHz that a 48 kHz signal can hold. It checks that the
        // upper bands at 96 kHz are routed with the same gains as the lower ones.
        Rig high(row.mode, 96000);
        expect_gains(tone_gains(high, row.layout, row.channel, 30000), row.gains);
    }
}

// The outputs are sized by what prepare returns and the scratch is NaN, so this finds any channel
// that is written without having been filled.
TEST(Routing, EveryLayoutReachesEveryMode)
{
    for (const bool extracts_bass : {false, true}) {
        // One rig serves all modes and layouts in turn, so each combination also starts from
        // whatever the previous one left behind.
        Rig rig(0, 96000);
        nuv_tvox_bass_extraction_enable_set(rig, extracts_bass);
        for (uint32_t mode = 0; mode < 16; ++mode) {
            nuv_tvox_output_mode_set(rig, mode, 0, nullptr);
            for (const uint32_t layout : kLayouts) {
                SCOPED_TRACE(testing::Message() << "mode " << mode << ", layout " << layout);
                const Channels output = rig.run(noise_channels(layout & 0xF, 3072, 0.05), layout);
                for (const Signal& channel : output) ASSERT_TRUE(all_finite(channel));
                // The minimum with the output size keeps the loop within a mono output, which has
                // one front channel.
                for (size_t front = 0; front < std::min<size_t>(output.size(), 2); ++front) {
                    EXPECT_GT(rms(last(output[front], 512)), 0.001);
                }
            }
        }
    }
}

TEST(Routing, MixMatrixRowsAreThoseOfTheMode)
{
    // What the wrapper sets for stereo speakers.
    const int32_t downmix[] = {16384, 0, 0, 16384, 11585, 11585, 8192, 8192, 16384, 0, 0, 16384};
    // The twelve values are six rows of two columns, one row for each channel of the mode. Stereo
    // input uses the first two rows, which are an identity, so each front must reach its own
    // output and no other.
    for (const size_t channel : {0, 1}) {
        Rig rig(NUV_TVOX_MODE_VIRTUAL_5_1);
        nuv_tvox_output_mode_set(rig, NUV_TVOX_MODE_VIRTUAL_5_1, 2, downmix);
        expect_gains(tone_gains(rig, k2_0, channel),
                     {channel == 0 ? 1. : 0., channel == 1 ? 1. : 0.});
    }
}

TEST(Routing, MixMatrixFollowsItsValuesAndTheSilentChannels)
{
    Rig rig(NUV_TVOX_MODE_5_1);
    // With 16384 as unity, the centre row sends half of its signal to the third output. The rows
    // not listed are zero.
    int32_t matrix[6][3] = {{16384, 0, 0}, {0, 16384, 0}, {0, 0, 8192}};
    nuv_tvox_output_mode_set(rig, NUV_TVOX_MODE_5_1, 3, matrix[0]);
    expect_gains(tone_gains(rig, k2_0, 1), {0, 1, 0});
    // The instance has just run stereo, where the centre was silent. The centre row must take
    // effect as soon as a 5.1 input brings that channel in.
    expect_gains(tone_gains(rig, k5_1, 2), {0, 0, 0.5});
    // The dimensions stay the same and only a value changes, so a check of the shape alone would
    // keep the old matrix. The new entry is 4096 / 16384 = 0.25.
    matrix[2][0] = 4096;
    nuv_tvox_output_mode_set(rig, NUV_TVOX_MODE_5_1, 3, matrix[0]);
    expect_gains(tone_gains(rig, k5_1, 2), {0.25, 0, 0.5});
}

TEST(Routing, LfeIsLowPassedAndTenDecibelsUpAtAMatrix)
{
    Rig direct(NUV_TVOX_MODE_5_1);
    expect_gains(tone_gains(direct, k5_1, 3, 50), {0, 0, 0, 1, 0, 0}, 0.02);
    expect_gains(tone_gains(direct, k5_1, 3, 2000), {0, 0, 0, 0, 0, 0});

    Rig stereo(NUV_TVOX_MODE_STEREO);
    // Without a matrix the stereo mode leaves the LFE out of its downmix entirely, even at 50 Hz.
    expect_gains(tone_gains(stereo, k5_1, 3, 50), {0, 0});

    // Six rows of one column, where the fourth row, the LFE, is at unity. The measured gain is
    // still 3.16, which is the extra 10 dB.
    const int32_t only_lfe[] = {0, 0, 0, 16384, 0, 0};
    nuv_tvox_output_mode_set(direct, NUV_TVOX_MODE_5_1, 1, only_lfe);
    expect_gains(tone_gains(direct, k5_1, 3, 50), {3.16}, 0.06);
}

TEST(Routing, BassExtractionMovesOnlyTheBass)
{
    // Extracted bass arrives in the LFE at .316, which is -10 dB, and disappears from its own
    // channel. This includes bass from a height channel. The stereo mode has no LFE output, so
    // there the 50 Hz tone vanishes altogether.
    const struct {
        uint32_t layout;
        uint32_t mode;
        size_t channel;
        double hertz;
        std::vector<double> gains;
    } cases[] = {
        {k2_0, 3, 1, 50, {0, 0, 0, .316, 0, 0}},
        {k2_0, 3, 1, 2000, {0, 1, 0, 0, 0, 0}},
        {k5_1_2, 6, 7, 50, {0, 0, 0, .316, 0, 0, 0, 0}},
        {k2_0, 1, 0, 50, {0, 0}},
        {k2_0, 0, 1, 2000, {.707}},
        {k1_0, 1, 0, 2000, {.707, .707}},
        {k1_0, 3, 0, 2000, {.707, .707, 0, 0, 0, 0}},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(&row - cases);
        Rig rig(row.mode);
        nuv_tvox_bass_extraction_enable_set(rig, 1);
        // The cutoff lies between the two test tones, so 50 Hz is moved and 2000 Hz stays where it
        // is.
        nuv_tvox_bass_extraction_cutoff_frequency_set(rig, 400);
        expect_gains(tone_gains(rig, row.layout, row.channel, row.hertz), row.gains, 0.01);
    }
}

TEST(ChannelShaper, HeightFiltersColourEachHeightPairByItsOwnMode)
{
    // Channels 6 and 7 are the front heights in mode 2, and channel 8 is a rear height in mode 1,
    // which has half the decibels at 7500 Hz: 2.9 against 5.8. Channel 5 is no height channel and
    // must stay flat.
    const struct {
        size_t channel;
        double hertz;
        double decibels;
    } cases[] = {{6, 7500, 5.8}, {7, 12000, -5.8}, {7, 1000, 0}, {8, 7500, 2.9}, {5, 7500, 0}};
    for (const auto& row : cases) {
        Rig rig(NUV_TVOX_MODE_5_1_4);
        nuv_tvox_height_filter_mode_set(rig, 2);
        nuv_tvox_rear_height_filter_mode_set(rig, 1);
        const double gain = tone_gains(rig, k5_1_4, row.channel, row.hertz)[row.channel];
        EXPECT_NEAR(to_db(gain), row.decibels, 0.15) << row.channel << " at " << row.hertz;
    }
    // The gains of mode 1 at the lowest bands differ from 1 by about 0.01 dB. That is far inside
    // the 0.15 dB tolerance of the tone test, so they are compared directly.
    const nuv::HybridGains& mild = *nuv::height_filter(*nuv::find_rate_config(48000, 0), 1);
    EXPECT_NEAR(mild[0], 0.998554, 1e-6);
    EXPECT_NEAR(mild[2], 0.999217, 1e-6);
}

TEST(ChannelShaper, ProcessOptimizerGivesEachChannelItsCurve)
{
    const uint32_t centres[] = {2000, 4000};
    // Gains count in 1/16 dB, so the second channel gets 6 dB at 2000 Hz and -12 dB at 4000 Hz,
    // while the first stays flat.
    int32_t gains[NUV_TVOX_MAX_CHANNELS][2] = {{}, {96, -192}};
    // Each row holds channel, frequency and expected decibels. Outside the two centres the curve
    // stays at the nearest value: 6 dB at 500 Hz, and -12 dB at both 10 and 30 kHz, the latter
    // beyond the lower half of the spectrum.
    const double cases[][3] = {{0, 500, 0}, {1, 500, 6}, {1, 10000, -12}, {1, 30000, -12}};
    for (const auto& row : cases) {
        Rig rig(NUV_TVOX_MODE_STEREO, 96000);
        nuv_tvox_process_optimizer_bands_set(rig, 2, centres, gains[0]);
        nuv_tvox_process_optimizer_enable_set(rig, 1);
        const auto channel = static_cast<size_t>(row[0]);
        EXPECT_NEAR(to_db(tone_gains(rig, k2_0, channel, row[1])[channel]), row[2], 0.1) << row[1];
    }
}

}  // namespace
}  // namespace test
