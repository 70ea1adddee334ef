/*
 * Checks the inline variant of the virtual bass: the level of each harmonic, the blend per band
 * with its fades, the rest on faint input and the settings that restart the delay. The tone tests
 * read a ToneResponse from a new Instance, while the band tests drive a BassRig block by block and
 * compare its output with the delayed input. The compressor is tried inside an Instance and also
 * on its own, in a fixture whose state runs on between calls. Harmonic and compressor gains are
 * given in sixteenths of a dB.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/postproc/spatial/bass/bass_rig.h"

namespace {

using namespace test;

constexpr uint32_t kInline = NUV_TVOX_VIRTUAL_BASS_INLINE;
// This is -130 dB.
constexpr int32_t kOff = -2080;
// The part of a fade that is still to go after each block, as a factor: 0.587 is left after 5
// blocks and 0.344 after 10.
constexpr double kFadePerBlock = 0.898825228;

// Entry n belongs to harmonic n + 1, so the first one weighs the source itself within the bass and
// the last one the fourth harmonic.
void set_harmonic_gains(nuv_tvox_state* instance, std::array<int32_t, 4> gains)
{
    nuv_tvox_virtual_bass_harmgains_set(instance, 4, gains.data());
}

// Switch, make-up gain, threshold, ratio, knee width, attack, release.
void set_compressor(nuv_tvox_state* instance, std::array<int32_t, 7> values)
{
    nuv_tvox_virtual_bass_compressor_tuning_set(instance, values.data());
}

TEST(InlineBass, EachModeAddsOneMoreHarmonicThatFollowsTheSource)
{
    // Of orders 2 to 4, at harmonic gains of 0 dB.
    constexpr double kLevelsDb[] = {-32, -48.5, -73.5};
    struct Case {
        uint32_t mode;
        int32_t fourth_gain;
        int highest_order;
    };
    // A fourth gain of -225 is about -14 dB, which would only bring the fourth harmonic from -73.5
    // to about -87.6 dB. The limit of -95 dB below therefore asks that so low a gain drops the
    // harmonic altogether.
    for (const Case& c : {Case{1, 0, 2}, Case{2, 0, 3}, Case{3, 0, 4}, Case{3, -225, 3}}) {
        // The amplitudes are 12 dB apart but must give the same levels relative to the tone, so
        // the harmonics grow in step with the source.
        for (const double amplitude : {0.1, 0.025}) {
            SCOPED_TRACE(testing::Message() << "mode " << c.mode << ", amplitude " << amplitude);
            Instance instance(bass_info(kInline));
            nuv_tvox_virtual_bass_mode_set(instance, c.mode);
            set_harmonic_gains(instance, {kOff, 0, 0, c.fourth_gain});
            const ToneResponse response(instance, 60, amplitude);
            EXPECT_NEAR(response.harmonic_db(1), 0, 0.05);
            for (int order = 2; order <= c.highest_order; ++order) {
                EXPECT_NEAR(response.harmonic_db(order), kLevelsDb[order - 2], 0.5);
            }
            EXPECT_LT(response.harmonic_db(c.highest_order + 1), -95);
            EXPECT_LT(response.rest_db(c.highest_order), -75);
        }
    }
}

TEST(InlineBass, CompressesTheHarmonicsOnlyWhenSwitchedOn)
{
    // What 12 dB more input does to the second harmonic, far above the threshold of a 4:1 ratio.
    const auto change_db = [](int32_t enable) {
        const auto level_db = [&](double amplitude) {
            Instance instance(bass_info(kInline));
            nuv_tvox_virtual_bass_mode_set(instance, 1);
            // The threshold is -1440 / 16 = -90 dB and the ratio 64 / 16 = 4, with no knee.
            set_compressor(instance, {enable, 0, -1440, 64, 0, 10, 10});
            // harmonic_db is relative to the tone, so the level of the tone is added back.
            // Otherwise the uncompressed case would show a change of 0 instead of 12 dB.
            return ToneResponse(instance, 60, amplitude).harmonic_db(2) + to_db(amplitude);
        };
        return level_db(0.1 * from_db(12)) - level_db(0.1);
    };
    EXPECT_NEAR(change_db(0), 12, 0.1);
    EXPECT_NEAR(change_db(1), 3, 0.1);
}

TEST(InlineBass, BlendsTheBassByItsGainsAndFadesInAndOut)
{
    BassRig rig(kInline);
    constexpr int32_t kSubBandGains[6] = {0, -16, -32, 48, 64, 320};
    nuv_tvox_virtual_bass_mode_set(rig.instance, 1);
    nuv_tvox_virtual_bass_blend_linear_gain_set(rig.instance, -8);
    nuv_tvox_virtual_bass_hybgains_set(rig.instance, 6, kSubBandGains);
    nuv_tvox_virtual_bass_rolloff_gain_set(rig.instance, -96);
    set_harmonic_gains(rig.instance, {32, kOff, kOff, kOff});

    const auto steady = [](unsigned, int, unsigned) { return tqs_cplx{1, 0}; };
    const auto expect_blend = [&](double fade) {
        constexpr int kNone = -1;
        // Bands 5, 8 and 10 belong to no sub-band and must stay as they are. For bands 2 and 3, in
        // sub-band 1, the gains add up to 2 - 1 - 6 = -5 dB, and the linear gain of -8 / 16 turns
        // that into a blend of -0.28.
        constexpr int kSubBandOf[] = {0, 0, 1, 1, 2, kNone, 3, 4, kNone, 5, kNone};
        for (unsigned band = 0; band < std::size(kSubBandOf); ++band) {
            const int sub_band = kSubBandOf[band];
            const double blend = sub_band == kNone
                                     ? 0
                                     : -0.5 * from_db(2 + kSubBandGains[sub_band] / 16 -
                                                      6 * std::log2(sub_band + 1));
            // The input is 1 everywhere, so whatever differs from 1 is the added bass.
            EXPECT_NEAR(rig.signal.at(1, band).re - 1, fade * blend, 2e-3 * fade)
                << "band " << band << ", fade " << fade;
        }
    };
    rig.run(2, steady, 5);
    expect_blend(1 - std::pow(kFadePerBlock, 5));
    rig.run(2, steady, 60);
    expect_blend(1);

    nuv_tvox_virtual_bass_mode_set(rig.instance, 0);
    rig.run(2, steady, 10);
    expect_blend(std::pow(kFadePerBlock, 10));
    rig.run(2, steady, 54);
    // After 64 blocks about 0.00108 of the blend is left, and one block later 0.00097. The fade
    // must be cut off between the two, so that the output becomes equal to the delayed input
    // again.
    EXPECT_NE(rig.changed_bands(steady, 1), Bands{});
    rig.run(2, steady);
    EXPECT_EQ(rig.changed_bands(steady, 1), Bands{});
}

TEST(InlineBass, RestsWhileThereIsNoBass)
{
    // Two channels, four slots and six bands count towards the threshold of 2.38e-4.
    for (const float value : {4.9e-6f, 5e-6f}) {
        // The 48 values add up to 2.352e-4 in the first case and 2.4e-4 in the second, just below
        // and just above the threshold. They are negative and imaginary, so a sum that kept the
        // sign would never reach it.
        const auto faint = [=](unsigned, int, unsigned) { return tqs_cplx{0, -value}; };
        BassRig rig(kInline);
        nuv_tvox_virtual_bass_mode_set(rig.instance, 1);
        rig.run(2, faint, 20);
        EXPECT_EQ(rig.changed_bands(faint, 0).empty(), value < 5e-6f);
    }
}

TEST(InlineBass, MixesIntoTheChosenBandsOfEveryChannel)
{
    const MixRangeCase cases[] = {
        {48000, 47, 564, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
        {48000, 282, 469, {6, 7}},
        {44100, 344, 429, {7}},
        {48000, 188, 846, {4, 5, 6, 7, 8, 9, 10, 11, 12, 13}},
        {32000, 315, 1500, {9, 10, 11, 12, 13, 14, 15, 16, 17, 18}},
    };
    for (const MixRangeCase& c : cases) {
        BassRig rig(kInline, c.rate);
        nuv_tvox_virtual_bass_mode_set(rig.instance, 3);
        nuv_tvox_virtual_bass_mix_frequency_set(rig.instance, c.low, c.high);
        // With the first gain off, only harmonics 2 to 4 are mixed in.
        set_harmonic_gains(rig.instance, {kOff, 0, 0, 0});
        rig.run(12, band_noise, 20);
        for (const unsigned channel : {0, 11}) {
            EXPECT_EQ(rig.changed_bands(band_noise, channel), c.bands) << c.low << " to " << c.high;
        }
    }
}

TEST(InlineBass, OnlyANewHeadroomOrSourceWidthDropsTheDelayedAudio)
{
    struct Case {
        const char* name;
        void (*change)(nuv_tvox_state*);
        bool restarts;
    };
    // The defaults weigh 0.02 in all, and the first headroom step is at 1.
    const Case cases[] = {
        {"off", [](auto* s) { nuv_tvox_virtual_bass_mode_set(s, 0); }, false},
        {"751 Hz", [](auto* s) { nuv_tvox_virtual_bass_mix_frequency_set(s, 0, 751); }, false},
        {"752 Hz", [](auto* s) { nuv_tvox_virtual_bass_mix_frequency_set(s, 0, 752); }, true},
        {"blend of 0.9",
         [](auto* s) {
             set_harmonic_gains(s, {96, -48, -528, -528});
         },
         false},
        {"blend of 1.1",
         [](auto* s) {
             set_harmonic_gains(s, {128, -48, -528, -528});
         },
         true},
        {"make-up",
         [](auto* s) {
             set_compressor(s, {1, 384, -320, 32, 32, 150, 20});
         },
         false},
    };
    for (const Case& c : cases) {
        BassRig rig(kInline);
        nuv_tvox_virtual_bass_mode_set(rig.instance, 3);
        // Four blocks are 16 slots and fill the delay of 7 with noise. Zero output in the block
        // after the change therefore means that the delay was emptied.
        rig.run(2, band_noise, 4);
        c.change(rig.instance);
        rig.run(2, band_noise);
        EXPECT_EQ(tqs::power(rig.signal.at(0)) == 0, c.restarts) << c.name;
    }
}

// Each test gets a new compressor, but the calls of gain_db within one test carry on from the
// state that the call before left behind.
class InlineBassCompressor : public testing::Test {
protected:
    // The gain in dB on a quiet channel, after `blocks` blocks with the other one at `level_db`.
    double gain_db(const nuv::BassCompressorParams& params, double level_db, int blocks)
    {
        constexpr float kHeadroomGain = 8;
        constexpr float kQuiet = 1e-9f;
        const auto settings =
            nuv::bass_compressor_settings(params, *nuv::find_rate_config(96000, 1));
        std::array<nuv::BassSignal, 2> channels{};
        for (; blocks > 0; --blocks) {
            channels[0].re.fill(kQuiet);
            // The signals are stored lower by the headroom gain, so level_db is their level once
            // it is applied again. The level sits in the imaginary part of one channel and the
            // gain is read from the real part of the other, which shows that both channels share
            // one gain. Both are refilled for each block, as process works in place.
            channels[1].im.fill(static_cast<float>(from_db(level_db)) / kHeadroomGain);
            compressor.process(settings, kHeadroomGain, channels);
        }
        return to_db(channels[0].re.back() / kQuiet);
    }

    nuv::BassCompressor compressor{};
};

TEST_F(InlineBassCompressor, FollowsItsCurve)
{
    struct Case {
        int32_t knee_db;
        double level_db;
        double gain_db;
    };
    // 4:1 above -30 dB, and 6 dB of make-up.
    for (const Case& c : {Case{0, -31, 6}, Case{0, -30, 6}, Case{0, -10, -9}, Case{12, -37, 6},
                          Case{12, -30, 4.875}, Case{12, -26, 2.875}, Case{12, -22, 0}}) {
        // Without a knee, -10 dB is 20 dB over the threshold and loses three quarters of that: 6 -
        // 15 = -9 dB. A knee of 12 dB reaches from -36 to -24 dB, and at -30 dB the loss is 0.75 *
        // 6 * 6 / 24 = 1.125 dB. Forty blocks are over 200 ms, long enough for times of 5 ms to
        // settle.
        EXPECT_NEAR(gain_db({true, 96, -480, 64, 16 * c.knee_db, 5, 5}, c.level_db, 40), c.gain_db,
                    0.01)
            << "knee " << c.knee_db << ", level " << c.level_db;
    }
}

TEST_F(InlineBassCompressor, AttacksAndReleasesInItsTimes)
{
    // 2:1 above -20 dB; 800 ms are 150 blocks.
    constexpr nuv::BassCompressorParams kParams{true, 0, -320, 32, 0, 800, 400};
    // An input at 0 dB is 20 dB over, so the gain heads for -10 dB. The attack time is a time
    // constant, after which 63 % of the way is done, here -6.3 dB.
    const double attacked = gain_db(kParams, 0, 150);
    EXPECT_NEAR(attacked, -10 * (1 - std::exp(-1)), 0.1);
    // The release starts from where the attack stopped, and 75 blocks are its 400 ms, so the order
    // of the two calls matters.
    EXPECT_NEAR(gain_db(kParams, -40, 75), attacked * std::exp(-1), 0.1);
}

}  // namespace
