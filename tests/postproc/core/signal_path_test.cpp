// Gain and delay from input to output, with the features off.
#include <gtest/gtest.h>

#include "tests/support/postproc_rig.h"

namespace test {
namespace {

constexpr uint32_t kStereo = NUV_TVOX_LAYOUT_2_0;
// The sum, 1025, is also the delay that the table of PCM rates expects at 48 kHz with filterbank
// mode 0.
constexpr size_t kQmfDelay = 288 + 737;

nuv_tvox_init_info info_for(uint32_t sample_rate, uint32_t filterbank_mode, uint32_t profile = 0)
{
    nuv_tvox_init_info info = default_info();
    info.sample_rate = sample_rate;
    info.filterbank_mode = filterbank_mode;
    info.feature_profile = profile;
    return info;
}

TEST(SignalPath, QmfInputComesBackAsPcm)
{
    Instance instance;
    switch_defaults_off(instance);
    const Channels input = noise_channels(2, seconds(0.3), 0.25);
    const Channels output = run_qmf(instance, input, kStereo);
    for (const size_t channel : {0, 1}) {
        // The comparison is made at a known delay and yields a gain and a residual. A residual
        // under -60 dB means that the output is just a delayed and scaled copy of the input.
        const Match result = match(output[channel], input[channel], kQmfDelay);
        EXPECT_NEAR(result.gain, 1.0005, 0.001);
        EXPECT_LT(result.residual_db, -60);
    }
}

TEST(SignalPath, SystemGainMakesUpForTheDecoderAndPregainOnlyInforms)
{
    const Signal input = noise(seconds(0.5), from_db(-30));
    // The input is divided by 16, which is -24.08 dB, and a system gain of 384 / 16 = 24 dB brings
    // it back. The product is 0.9906, and with the path's own gain of 1.0005 this gives the
    // expected value of about 0.991.
    const auto run = [&](int32_t pregain, bool regulator) {
        Instance instance;
        nuv_tvox_regulator_enable_set(instance, regulator);
        nuv_tvox_pregain_set(instance, pregain);
        nuv_tvox_system_gain_set(instance, 384);
        return run_qmf(instance, Channels(2, scaled(input, 1.0 / 16)), kStereo)[0];
    };
    const Signal plain = run(-384, false);
    const Signal regulated = run(-384, true);
    EXPECT_NEAR(match(plain, input, kQmfDelay).gain, 0.9912, 0.002);
    EXPECT_NEAR(to_db(match(regulated, plain, 0).gain), 0, 0.1);
    EXPECT_LT(match(regulated, plain, 0, 4096).residual_db, -60);
    // Compared for exact equality: a different pregain may not change a single sample, with or
    // without the regulator.
    EXPECT_EQ(run(0, false), plain);
    EXPECT_EQ(run(0, true), regulated);
}

TEST(SignalPath, PcmInputPassesAtEveryRate)
{
    const struct {
        uint32_t sample_rate;
        uint32_t filterbank_mode;
        size_t delay;
    } cases[] = {{32000, 0, 1025},  {44100, 0, 1025}, {48000, 0, 1025}, {32000, 1, 512},
                 {44100, 1, 512},   {48000, 1, 512},  {88200, 0, 1024}, {96000, 0, 1024},
                 {176400, 0, 2048}, {192000, 1, 2048}};
    const Channels input = noise_channels(2, 16384, from_db(-30));
    for (const auto& row : cases) {
        for (const int32_t system_gain : {0, -96}) {
            SCOPED_TRACE(testing::Message() << row.sample_rate << " Hz, delay " << row.delay);
            Instance instance(info_for(row.sample_rate, row.filterbank_mode));
            switch_defaults_off(instance);
            nuv_tvox_system_gain_set(instance, system_gain);
            const Match result = match(instance.run(input, kStereo)[1], input[1], row.delay);
            // Dividing by 1.0005 removes the gain of the path itself, so what remains is the
            // system gain: 0 dB, or -96 / 16 = -6 dB.
            EXPECT_NEAR(to_db(result.gain / 1.0005), system_gain / 16.0, 0.01);
            EXPECT_LT(result.residual_db, -60);
        }
    }
}

// Each of the three tails spends the gain budget in its own way, on the upper bands too.
TEST(SignalPath, BoostsAddUpToTheirCapInEveryTail)
{
    // At -50 dB the noise stays far below full scale even after a 15 dB boost, so the guards have
    // no reason to act and the gain can be measured closely.
    const Channels input = noise_channels(2, 16384, from_db(-50));
    for (const uint32_t profile : {NUV_TVOX_PROFILE_FULL, NUV_TVOX_PROFILE_REDUCED}) {
        for (const bool regulator : {false, true}) {
            Instance instance(info_for(96000, 1, profile));
            nuv_tvox_regulator_enable_set(instance, regulator);
            nuv_tvox_system_gain_set(instance, 160);
            nuv_tvox_calibration_boost_set(instance, 80);
            const Match result = match(instance.run(input, kStereo)[0], input[0], 1024, 4096);
            // The system gain of 160 / 16 = 10 dB and the calibration boost of 80 / 16 = 5 dB add
            // up to 15 dB.
            EXPECT_NEAR(to_db(result.gain), 15, 0.02);
            EXPECT_LT(result.residual_db, -60);
        }
    }
}

TEST(SignalPath, OutputDependsNeitherOnCallLengthNorOnWhatCameBeforeAClear)
{
    for (const uint32_t sample_rate : {48000, 96000}) {
        Instance instance(info_for(sample_rate, 0));
        // A gain of 12.5 dB on noise at 0.9 drives the level guards hard. Their state thus builds
        // up during each run, and a clear that missed some of it would change the next output.
        nuv_tvox_system_gain_set(instance, 200);
        nuv_tvox_bass_extraction_enable_set(instance, 1);
        nuv_tvox_regulator_speaker_distortion_enable_set(instance, 1);
        nuv_tvox_hearing_protection_enable_set(instance, 1);
        nuv_tvox_hearing_protection_rms_averaging_time_win_len_set(instance, 1);
        nuv_tvox_hearing_protection_rms_attenuation_target_set(instance, -320);
        // 48 blocks divide evenly into calls of 1, 6 and 8 blocks, so each run processes exactly
        // the same audio.
        const Channels input = noise_channels(8, 48 * instance.block_length(), 0.9);

        const Channels first = instance.run(input, NUV_TVOX_LAYOUT_5_1_2, 1);
        EXPECT_TRUE(all_finite(first[0]));
        // Without this, a silent output would pass the comparisons below for nothing.
        EXPECT_GT(rms(first[0]), 0.01);
        for (const size_t blocks : {6, 8}) {
            nuv_tvox_clear(instance);
            // The comparison is exact, so even rounding may not depend on how the audio is split
            // into calls.
            EXPECT_TRUE(instance.run(input, NUV_TVOX_LAYOUT_5_1_2, blocks) == first) << blocks;
        }
    }
}

TEST(SignalPath, AChannelThatReturnsBringsNoOldAudioAlong)
{
    for (const uint32_t filterbank_mode : {0, 1}) {
        Instance instance(info_for(48000, filterbank_mode));
        switch_defaults_off(instance);
        instance.run(noise_channels(6, 4096, 0.2), NUV_TVOX_LAYOUT_5_1);
        // The silent stereo run flushes the two fronts but not the channels it lacks. Noise still
        // held for those would surface in the next run, whose input is silent and whose output
        // must be exactly zero.
        instance.run(Channels(2, Signal(4096)), kStereo);
        EXPECT_EQ(peak(instance.run(Channels(6, Signal(4096)), NUV_TVOX_LAYOUT_5_1)[0]), 0);
    }
}

}  // namespace
}  // namespace test
