/*
 * Measures the harmonics that the FFT variant of the virtual bass adds to a low tone, the bands it
 * mixes them into, and what it forgets when switched off. The tone tests open a new Instance,
 * widen its ranges with open_up, apply the setting under test last and read levels relative to the
 * input tone from ToneResponse. The band tests push blocks through a BassRig and ask which bands
 * differ from the delayed input. The last test reads the design tables directly, without an
 * instance.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/postproc/spatial/bass/bass_rig.h"

namespace {

using namespace test;

constexpr uint32_t kFft = NUV_TVOX_VIRTUAL_BASS_FFT;

// All harmonics at 0 dB, from the widest source into the widest range.
void open_up(nuv_tvox_state* instance, uint32_t mode)
{
    constexpr int32_t kFlat[3] = {};
    nuv_tvox_virtual_bass_mode_set(instance, mode);
    nuv_tvox_virtual_bass_subgains_set(instance, 3, kFlat);
    nuv_tvox_virtual_bass_src_freqs_set(instance, 30, 270);
    nuv_tvox_virtual_bass_mix_freqs_set(instance, 0, 938);
}

TEST(FftBass, EachModeAddsOneMoreHarmonic)
{
    struct Case {
        uint64_t rate;
        uint32_t filterbank;
        double hertz;
    };
    // The fourth harmonic of 94 Hz lies where QMF bands 0 and 1 meet, that of 130 Hz beyond.
    for (const Case& c :
         {Case{48000, 0, 80}, Case{48000, 0, 94}, Case{48000, 0, 130}, Case{48000, 1, 94},
          Case{48000, 1, 130}, Case{44100, 0, 80}, Case{32000, 0, 60}, Case{96000, 1, 80}}) {
        // Mode m must give harmonics 2 to m + 1, so mode 2 turns 80 Hz into 160 and 240 Hz but not
        // into 320 Hz. Each combination gets its own instance, so nothing of an earlier tone is
        // left in the delay.
        for (int mode = 1; mode <= 3; ++mode) {
            SCOPED_TRACE(testing::Message() << c.rate << " Hz, filterbank " << c.filterbank
                                            << ", tone " << c.hertz << ", mode " << mode);
            Instance instance(bass_info(kFft, c.rate, c.filterbank));
            open_up(instance, mode);
            const ToneResponse response(instance, c.hertz, 0.1);
            EXPECT_NEAR(response.harmonic_db(1), 0, 0.1);
            for (int order = 2; order <= mode + 1; ++order) {
                EXPECT_NEAR(response.harmonic_db(order), 0, 6) << "order " << order;
            }
            EXPECT_LT(response.rest_db(mode + 1), -20);
        }
    }
}

TEST(FftBass, HarmonicsFollowTheSourceAndTheGains)
{
    constexpr double kHertz = 120;
    // The slope sets in above bin 13 of 32 to the slot rate.
    const auto octaves = [](int order) { return std::log2(order * kHertz / (13 * 750.0 / 32)); };
    struct Case {
        const char* name;
        double amplitude;
        int32_t overall;
        std::array<int32_t, 3> subgains;
        int32_t slope;
        std::array<double, 3> change_db;
    };
    // Gains are in sixteenths of a dB and add up: -48 with -16, 96 and -96 gives -4, 3 and -9 dB.
    // Two gains of -400 would make -50 dB, but the sum stops at -30 dB. The slope sets in at about
    // 305 Hz, so the second harmonic at 240 Hz keeps its level, while the fourth at 480 Hz, 0.66
    // octaves higher, loses 3.9 dB.
    const Case cases[] = {
        {"half the input", 0.05, 0, {}, 0, {}},
        {"gains add", 0.1, -48, {-16, 96, -96}, 0, {-4, 3, -9}},
        {"down to -30 dB", 0.1, -400, {-400, -400, -400}, 0, {-30, -30, -30}},
        {"slope", 0.1, 0, {}, -3, {0, -4.5 * octaves(3), -6 * octaves(4)}},
    };
    Instance plain(bass_info(kFft));
    open_up(plain, 3);
    const ToneResponse reference(plain, kHertz, 0.1);
    for (const Case& c : cases) {
        Instance instance(bass_info(kFft));
        open_up(instance, 3);
        nuv_tvox_virtual_bass_overall_gain_set(instance, c.overall);
        nuv_tvox_virtual_bass_subgains_set(instance, 3, c.subgains.data());
        nuv_tvox_virtual_bass_slope_gain_set(instance, c.slope);
        const ToneResponse response(instance, kHertz, c.amplitude);
        for (int order = 2; order <= 4; ++order) {
            // Only the change against the plain instance counts, which takes out the error of up
            // to 6 dB that the harmonics may have of their own.
            EXPECT_NEAR(response.harmonic_db(order) - reference.harmonic_db(order),
                        c.change_db[order - 2], 0.2)
                << c.name << ", order " << order;
        }
    }
}

TEST(FftBass, LeavesTonesOutsideTheSourceRangeAlone)
{
    for (const double hertz : {40, 200}) {
        Instance instance(bass_info(kFft));
        open_up(instance, 3);
        // This has to follow open_up, whose source range of 30 to 270 Hz would take in both tones.
        nuv_tvox_virtual_bass_src_freqs_set(instance, 90, 150);
        EXPECT_LT(ToneResponse(instance, hertz, 0.1).rest_db(1), -30) << hertz;
    }
}

TEST(FftBass, MixesIntoTheChosenBandsOfTheFrontChannels)
{
    const MixRangeCase cases[] = {
        {48000, 94, 469, {2, 3, 4, 5, 6, 7}},
        {32000, 94, 469, {2, 3, 4, 5, 6, 7}},  // the defaults mean the same bands at every rate
        {32000, 95, 470, {4, 5, 6, 7, 8, 9}},
        {48000, 0, 938, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12}},
        {48000, 281, 563, {6, 7, 8, 9}},
        {48000, 1, 374, {2, 3, 4}},
        {44100, 375, 860, {7, 8, 9, 10}},
    };
    for (const MixRangeCase& c : cases) {
        for (const unsigned channels : {1, 3}) {
            BassRig rig(kFft, c.rate);
            nuv_tvox_virtual_bass_mode_set(rig.instance, 3);
            nuv_tvox_virtual_bass_mix_freqs_set(rig.instance, c.low, c.high);
            rig.run(channels, band_noise, 20);
            for (unsigned channel = 0; channel < channels; ++channel) {
                // Channels 0 and 1 get the bass; a third channel must equal its delayed input in
                // every band.
                EXPECT_EQ(rig.changed_bands(band_noise, channel), channel < 2 ? c.bands : Bands{})
                    << c.rate << " Hz, " << c.low << " to " << c.high << ", channel " << channel;
            }
        }
    }
}

TEST(FftBass, SwitchingOffForgetsTheBassAndKeepsTheDelay)
{
    BassRig rig(kFft);
    open_up(rig.instance, 3);
    rig.run(2, band_noise, 20);
    nuv_tvox_virtual_bass_mode_set(rig.instance, 0);
    // One block of silence is 4 slots against a delay of 16, so the output is still noise from
    // before the switch, now without any bass.
    rig.run(2, band_silence);
    EXPECT_EQ(rig.changed_bands(band_noise, 0), Bands{});

    nuv_tvox_virtual_bass_mode_set(rig.instance, 3);
    // Only 8 silent slots have gone in so far. Bass kept from before the switch would now show up
    // on top of the noise.
    rig.run(2, band_silence);
    EXPECT_EQ(rig.changed_bands(band_noise, 0), Bands{});
}

TEST(FftBass, DesignedTablesMeetTheirFixedValues)
{
    const nuv::RateConfig& rate = *nuv::find_rate_config(48000, 0);
    const auto& gentle_second = nuv::fft_bass_rolloffs(rate, -1)->front().gains;
    const auto& steep_fourth = nuv::fft_bass_rolloffs(rate, -3)->back().gains;
    EXPECT_NEAR(gentle_second[0], 0.9878, 1e-4);
    EXPECT_NEAR(gentle_second[9], 0.9096, 1e-4);
    EXPECT_NEAR(steep_fourth[0], 0.9288, 1e-4);
    EXPECT_NEAR(steep_fourth[7], 0.6201, 1e-4);

    const auto& window = nuv::vbass_fft_tables(rate).window;
    EXPECT_FLOAT_EQ(window[43], 1.2882166f);
    EXPECT_TRUE(std::is_sorted(window.begin(), window.begin() + 44));
    // The first range covers indices 0 to 43 and this one, read backwards, the last index down to
    // 43. Both include 43, so the window has its peak there.
    EXPECT_TRUE(std::is_sorted(window.rbegin(), window.rend() - 43));
}

}  // namespace
