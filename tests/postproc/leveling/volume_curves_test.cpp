// The loudness curves, the leveler's curves and the smoothers of the volume block.
#include <gtest/gtest.h>

#include "postproc/leveling/volume/leveler_curve.h"
#include "postproc/leveling/volume/modeler.h"
#include "tests/postproc/leveling/level_rig.h"

namespace {

using namespace nuv;
using namespace test;

// Checks the parts that the volume block is built from one by one, mostly as pure functions
// without any history. The loudness curves turn a level into a loudness for each band and back,
// the modeler turns a playback level into a gain, and the leveler curves turn an input level into
// a gain. The rest covers the coefficients worked out for each sample rate and the filter that
// spreads gains over neighbouring bands. Shapes are checked by sweeps in small steps, exact
// behaviour by known values.
TEST(LoudnessCurves, LookupWithoutGainReturnsTheLevels)
{
    for (float level = -0.24f; level <= 0.99f; level += 0.003f) {
        for (const float out : NUV_TVOX_PVT_volume_curve_lookup(0, 0, level, 0).values()) {
            ASSERT_NEAR(out, level, 1e-5);
        }
    }
}

TEST(LoudnessCurves, PassThroughTheirPointsAndHoldAtBothEnds)
{
    // Levels below the range give kNoLoudness, and levels above it keep the last value instead of
    // extending the curve.
    const struct {
        float level;
        size_t band;
        float loudness;
    } cases[] = {{0, 0, -0.06854435f},     {0.5f, 3, 0.5853627f}, {0.525f, 19, 0.6005496f},
                 {-0.25f, 0, kNoLoudness}, {-1, 7, kNoLoudness},  {1, 1, 0.8322303f},
                 {1.2f, 0, 0.8439144f},    {1.2f, 19, 0.8136471f}};
    for (const auto& [level, band, loudness] : cases) {
        EXPECT_NEAR(NUV_TVOX_PVT_volume_curve_interp(level).values()[band], loudness, 1e-6)
            << level;
    }
}

TEST(LoudnessCurves, HalfTheLoudnessIsAbout12DbLessAndLessStillInTheBass)
{
    const BandValues out =
        NUV_TVOX_PVT_volume_curve_lookup(-kLoudnessPerDoubling, 0, 0.5f, 0).values();
    // In the bass, loudness changes faster with level, so 8.3 dB less is enough to halve it where
    // band 10 needs 11.9 dB.
    EXPECT_NEAR(in_db(out[10] - 0.5f), -11.9, 0.2);
    EXPECT_NEAR(in_db(out[0] - 0.5f), -8.3, 0.2);
}

TEST(Modeler, GainFallsSteadilyAllTheWayToMute)
{
    float previous = 0;
    // Each quarter of a dB must lower the gain, but by less than 0.006, so the sweep has neither
    // flat stretches nor jumps. As `previous` starts at 0, the first gain must already be
    // negative.
    for (double decibels = -0.25; decibels > -108; decibels -= 0.25) {
        const float gain = model_playback(true, db_to_level(decibels), 0).loudness_gain;
        ASSERT_LT(gain, previous) << decibels;
        ASSERT_GT(gain, previous - 0.006f) << decibels;
        previous = gain;
    }
    EXPECT_NEAR(model_playback(true, db_to_level(-20), db_to_level(-10)).loudness_gain, -0.1134218,
                1e-6);
    // At -108 dB the gain is exactly -1, the mute value, and not merely close to it.
    EXPECT_EQ(model_playback(true, db_to_level(-108), 0).loudness_gain, -1);
}

TEST(LevelerCurves, PresetsAreContinuousAndNeverTurnALouderInputIntoAQuieterOutput)
{
    constexpr float kStep = 0.0005f;
    for (int amount = 0; amount <= 10; ++amount) {
        const nuv_tvox_leveler_curve& primary = primary_curve(amount);
        const nuv_tvox_leveler_curve& secondary = secondary_curve(amount);
        for (const auto& curve : {primary, secondary, blend_curves(primary, secondary, 0.3f)}) {
            // An input of 0 sits on the target and needs no gain.
            EXPECT_EQ(curve.gain(0.0f), 0);
            for (float input = -0.3f; input < 0.3f; input += kStep) {
                // The output is input plus gain, so a slope of -1 holds the output still and
                // anything steeper would make it fall. At -0.5, an input 10 dB louder comes out 5
                // dB louder. The margin of 0.001 allows for float rounding.
                const float slope = (curve.gain(input + kStep) - curve.gain(input)) / kStep;
                ASSERT_TRUE(slope <= 0.001 && slope >= -1.001) << amount << " at " << input;
            }
        }
    }
}

TEST(LevelerCurves, AProfileIsStraightLinesThroughItsPoints)
{
    using Profile = nuv_tvox_drc_profile;
    // Below -2 the gain rises through 6 dB at -12 to 8 dB at -22, from -2 to 5 it is 0, and above
    // that it falls through -5 dB at 15 to -24 dB at 35. So -17 gives 7, -7 gives 3, and 25 gives
    // -14.5. Beyond the outer points the gain holds.
    constexpr Profile kTwoEach{-31, 2, {{-12, 6}, {-22, 8}}, -2, 5, 2, {{15, -5}, {35, -24}}, {}};
    // With a count of 1 the second point is ignored, so an input of 30 stays at -5 dB.
    constexpr Profile kOneEach{-31, 1, {{-43, 6}, {0, 0}}, -31, 5, 1, {{15, -5}, {35, -24}}, {}};
    constexpr Profile kNone{-31, 0, {{-12, 6}, {-22, 8}}, 0, 5, 0, {{15, -5}, {35, -24}}, {}};
    // Points that share one input leave sections without width, which must not lead to a division
    // by zero.
    constexpr Profile kNoWidth{-31, 2, {{0, 6}, {0, 8}}, 0, 5, 2, {{5, -5}, {5, -24}}, {}};
    const struct {
        const Profile& profile;
        float input_db;
        float gain_db;
    } cases[] = {{kTwoEach, -60, 8}, {kTwoEach, -17, 7},    {kTwoEach, -7, 3},   {kTwoEach, 2, 0},
                 {kTwoEach, 9, -2},  {kTwoEach, 25, -14.5}, {kTwoEach, 60, -24}, {kOneEach, -60, 6},
                 {kOneEach, -37, 3}, {kOneEach, 30, -5},    {kNone, -30, 0},     {kNone, 30, 0},
                 {kNoWidth, -9, 6},  {kNoWidth, 2, 0},      {kNoWidth, 30, 0}};
    constexpr float kPerDecibel = 0.003429012f;
    for (const auto& [profile, input, gain] : cases) {
        EXPECT_NEAR(profile_curve(profile).gain(input * kPerDecibel) / kPerDecibel, gain, 1e-3)
            << input;
    }
}

TEST(LevelerCurves, AProfilesTimesAreQuantisedAndLimited)
{
    const LevelRig rig(44100);
    // The tolerance of 1.5 % tells rounded times from the raw ones: 104 must act as 100 ms and
    // 1019 as 1 s. The other two values are out of range and come out as 10.2 s and 5 ms. Both
    // recovery times are 0.33 of their release.
    const nuv_tvox_drc_profile profile{0, 0, {}, 0, 0, 0, {}, {104, 99999, -3, 1019}};
    const auto coefs =
        profile_time_coefs(profile, volume_rate_params(*rig.config.rate).leveler.time_scale);
    const std::pair<float, double> cases[] = {
        {coefs.attack, 0.1},     {coefs.fast_attack, 0.005},    {coefs.release, 10.2},
        {coefs.fast_release, 1}, {coefs.recovery, 0.33 * 10.2}, {coefs.fast_recovery, 0.33}};
    for (const auto& [keep, seconds] : cases) {
        // `keep` is the share that remains after a block of 256 samples, and the half-life times
        // ln 2... gives no time constant, so the division by seconds below is checked against the
        // half-life scaled by ln 2.
        const double half_life = -256 / 44100.0 / std::log2(keep);
        EXPECT_NEAR(half_life * std::log(2) / seconds, 1, 0.015) << seconds;
    }
}

TEST(VolumeRateParams, FormulasGiveTheKnownValues)
{
    const auto& params = volume_rate_params(*LevelRig().config.rate);
    const std::pair<float, double> cases[] = {
        {params.fast_followers.fall_step[3], -0.008233299},
        {params.fast_followers.rise_lag[3], -0.05082193},
        {params.slow_followers.rise_share[19], 0.137458},
        {params.slow_followers.fall_share[19], 0.04491047},
        {params.modeler_followers.rise_lag[0], -0.1164601},
        {params.spreading.weights[18], 0.3417255},
        {params.ieq.spectrum_rise_keep[15], 0.930213},
        {params.level_offsets[0], -0.1386425},
        {volume_rate_params(*LevelRig(32000).config.rate).onset.adaptation_keep, 0.9780635}};
    // Formulas are pinned at single bands, with room only for float rounding, so a change to a
    // constant or a rate shows up here.
    for (const auto& [actual, expected] : cases) EXPECT_NEAR(actual, expected, 2e-6);
}

TEST(Spreading, ReachesFourBandsEachWayAndKeepsAFlatGain)
{
    const SpreadingFilter& filter = volume_rate_params(*LevelRig(32000).config.rate).spreading;
    for (size_t source = 0; source < 19; ++source) {
        BandValues impulse{};
        impulse[source] = 1;
        // If the filter read this entry, bands 15 to 18 would pick it up and fail the exact
        // comparison below.
        impulse[19] = 100;  // no band at this rate
        const BandValues spread = NUV_TVOX_PVT_band_values_spread(filter, impulse).values();
        for (size_t band = 0; band < 19; ++band) {
            // The difference is taken from larger to smaller because size_t would wrap below zero.
            const size_t distance = std::max(band, source) - std::min(band, source);
            ASSERT_EQ(spread[band],
                      distance <= 4 ? filter.taps[distance] * filter.weights[band] : 0);
        }
        // Band 0 hears only five bands and a middle one nine, so the weights must make up for the
        // missing neighbours at both edges.
        EXPECT_NEAR(NUV_TVOX_PVT_band_values_spread(filter, 0.1f).values()[source], 0.1, 1e-6);
    }
}

}  // namespace
