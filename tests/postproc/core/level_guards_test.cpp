// The peak limiters, the hearing protection and the regulators, on real audio.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/support/postproc_rig.h"

namespace test {
namespace {

constexpr uint32_t kStereo = NUV_TVOX_LAYOUT_2_0;

// Takes the first signal by value, so the append works on a copy and the caller's signal stays as
// it was.
Signal joined(Signal first, const Signal& second)
{
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

TEST(PeakLimiter, HoldsThePeakAndLetsGoAgain)
{
    for (const uint32_t sample_rate : {32000, 48000, 176400}) {
        for (const int32_t setting : {256, 128}) {
            SCOPED_TRACE(testing::Message() << sample_rate << " Hz, peak " << setting);
            nuv_tvox_init_info info = default_info();
            info.sample_rate = sample_rate;
            Instance instance(info);
            switch_defaults_off(instance);
            nuv_tvox_peak_limiter_peak_set(instance, setting);
            // The setting counts in steps of 1/256, so 256 means a ceiling of 1.0 and 128 one of
            // 0.5.
            const double ceiling = setting / 256.0;
            const size_t length = seconds(0.5, sample_rate);
            // Puts the signal on the right channel beside a silent left one, checks the whole
            // output against the ceiling, and returns the peak of the last 4096 samples, where the
            // gain has settled. The three calls below share one instance, so each starts from the
            // limiter state that the call before left behind; their order matters.
            const auto run = [&](const Signal& right) {
                const Signal output = instance.run({Signal(right.size()), right}, kStereo)[1];
                EXPECT_LE(peak(output), ceiling * 0.9999);
                return peak(last(output, 4096));
            };

            // Two opposite impulses at four times the ceiling test the attack. The result is
            // ignored, because the check that counts is the ceiling check inside the lambda.
            run(mixed(impulse(length, 1000, 4 * ceiling), impulse(length, 9063, -4 * ceiling)));
            // A steady overload has to end up within 0.2 dB of the ceiling, so a limiter that cuts
            // too deep fails as well.
            EXPECT_NEAR(to_db(run(tone(length, 1000, 4 * ceiling, sample_rate)) / ceiling), 0, 0.2);
            // The quiet tone lies below both ceilings, so once the limiter has released it must
            // pass at unity gain. It lasts 2 s instead of 0.5 s to give the release time to
            // finish.
            EXPECT_NEAR(to_db(run(tone(4 * length, 1000, 0.1, sample_rate)) / 0.1), 0, 0.05);
        }
    }
}

// The right front carries a quiet tone and the LFE a far too loud one.
TEST(PeakLimiter, AWooferIsLimitedWithoutDuckingTheOthers)
{
    Channels input(6, Signal(seconds(0.5)));
    input[1] = tone(input[1].size(), 1000, 0.05);
    input[3] = tone(input[1].size(), 60, 4);
    for (const bool regulator : {false, true}) {
        for (const bool has_woofer : {false, true}) {
            Instance instance;
            switch_defaults_off(instance);
            nuv_tvox_regulator_enable_set(instance, regulator);
            nuv_tvox_output_mode_set(instance, NUV_TVOX_MODE_5_1, 0, nullptr);
            nuv_tvox_woofer_regulator_enable(instance, has_woofer);
            // A setting of 64 is a ceiling of 0.25. The LFE at 4 therefore needs a cut of about 24
            // dB, while the right front at 0.05 needs none.
            nuv_tvox_peak_limiter_peak_set(instance, 64);
            const Channels output = instance.run(input, NUV_TVOX_LAYOUT_5_1);

            EXPECT_LE(peak(output[3]), 0.25);
            EXPECT_GT(peak(last(output[3], 4096)), 0.2);
            const double front_db = to_db(peak(last(output[1], 4096)) / 0.05);
            // With the woofer flag the right front must stay within 0.05 dB of its input. Without
            // it the channels share the reduction, so the quiet tone has to fall by more than 6
            // dB.
            EXPECT_TRUE(has_woofer ? std::abs(front_db) < 0.05 : front_db < -6) << front_db;
        }
    }
}

TEST(Regulators, ASilentWooferChannelLeavesTheMainsWithTheMainTuning)
{
    Instance instance;
    // Each row is a channel and each column an output, with 16384 as unity. The third column is
    // all zeros, so output 2 exists but stays silent.
    const int32_t matrix[2][3] = {{16384, 0, 0}, {0, 16384, 0}};
    nuv_tvox_output_mode_set(instance, NUV_TVOX_MODE_STEREO, 3, matrix[0]);
    nuv_tvox_regulator_speaker_distortion_enable_set(instance, 1);
    nuv_tvox_woofer_regulator_enable(instance, 1);
    const uint32_t centre = 100;
    const int32_t low = -1000, high = -800, isolated = 0;
    nuv_tvox_woofer_regulator_tuning_set(instance, 1, &centre, &low, &high, &isolated);

    // With the silent output 2 as woofer, the woofer tuning has nothing to act on and both mains
    // must pass at unity.
    nuv_tvox_custom_woofer_channel_index_set(instance, 2);
    EXPECT_NEAR(tone_gains(instance, kStereo, 0)[0], 1, 0.01);
    EXPECT_NEAR(tone_gains(instance, kStereo, 1)[1], 1, 0.01);
    // Now the right output is the woofer. The same tuning must cut it below 0.2, while the left
    // one still passes at unity.
    nuv_tvox_custom_woofer_channel_index_set(instance, 1);
    EXPECT_NEAR(tone_gains(instance, kStereo, 0)[0], 1, 0.01);
    EXPECT_LT(tone_gains(instance, kStereo, 1)[1], 0.2);
}

// The regulator and the limiter form a loop, which must not hunt.
TEST(Regulators, ALoudToneSettlesSteadily)
{
    for (const double hertz : {100, 3000}) {
        Instance instance;
        // System gain counts in 1/16 dB, so 240 is 15 dB. The 0.9 tone would then peak near 5.06,
        // about 20 dB over the 0.5 ceiling set on the next line.
        nuv_tvox_system_gain_set(instance, 240);
        nuv_tvox_peak_limiter_peak_set(instance, 128);
        const Signal output = instance.run(Channels(2, tone(seconds(8), hertz, 0.9)), kStereo)[0];
        // The first 4 s are left for settling. After that each window of 4800 samples must peak
        // within 0.2 dB of the ceiling, which would expose a gain that swings slowly.
        for (size_t start = seconds(4); start + 4800 <= output.size(); start += 4800) {
            EXPECT_NEAR(to_db(peak(Samples(output).subspan(start, 4800)) / 0.5), 0, 0.2) << start;
        }

        // By now the regulator does the work, and says so until it is switched off.
        int32_t gains[NUV_TVOX_MAX_BANDS] = {};
        // The first entry alone points at storage and the others are null, so the query reports
        // the gains of the first channel.
        int32_t* const arrays[NUV_TVOX_REGULATOR_CHANNELS] = {gains};
        const auto deepest_db = [&] {
            nuv_tvox_regulator_tuning_info_get(instance, nullptr, nullptr, arrays, nullptr);
            return *std::min_element(std::begin(gains), std::end(gains)) / 16.0;
        };
        // Of the roughly 20 dB of reduction needed, the regulator must carry more than 15 in its
        // deepest band; the limiter covers the rest.
        EXPECT_LT(deepest_db(), -15);
        nuv_tvox_regulator_enable_set(instance, 0);
        // One short silent run lets the switch take effect before the gains are read again.
        instance.run(Channels(2, Signal(256)), kStereo);
        EXPECT_EQ(deepest_db(), 0);
    }
}

TEST(HearingProtection, HoldsStereoAtItsTargetAndLeavesTheRestAlone)
{
    const Signal loud = tone(seconds(5), 1000, 0.5);
    // The target counts in 1/16 dB, so -320 is -20 dB, an RMS of 0.1. The loud tone has an RMS of
    // 0.354 and must be pulled down to that. The second row ends in a tone of RMS 0.035, already
    // under the target, which must come back at full level after the loud part. A target of 0 and
    // the 5.1 mode must leave the tone alone.
    const struct {
        uint32_t mode;
        int32_t target;
        Signal input;
        double expected_rms;
    } cases[] = {
        {NUV_TVOX_MODE_STEREO, -320, loud, 0.1},
        {NUV_TVOX_MODE_STEREO, -320, joined(loud, scaled(loud, 0.1)), 0.05 / std::sqrt(2)},
        {NUV_TVOX_MODE_STEREO, 0, loud, 0.5 / std::sqrt(2)},
        {NUV_TVOX_MODE_5_1, -320, loud, 0.5 / std::sqrt(2)},
        {NUV_TVOX_MODE_STEREO, -320, Signal(seconds(1)), 0},
    };
    for (const auto& row : cases) {
        Instance instance;
        switch_defaults_off(instance);
        nuv_tvox_output_mode_set(instance, row.mode, 0, nullptr);
        nuv_tvox_hearing_protection_enable_set(instance, 1);
        nuv_tvox_hearing_protection_rms_averaging_time_win_len_set(instance, 1);
        nuv_tvox_hearing_protection_rms_attenuation_target_set(instance, row.target);
        const Signal output = instance.run(Channels(2, row.input), kStereo)[1];
        // The tolerance is 2 % of the expected value, so for the silent row it is zero and the
        // output must be exactly silent.
        EXPECT_NEAR(rms(last(output, 9600)), row.expected_rms, row.expected_rms * 0.02)
            << &row - cases;
        EXPECT_NEAR(peak(Samples(output).first(4800)), peak(row.input), 0.03) << "the first window";
    }
}

}  // namespace
}  // namespace test
