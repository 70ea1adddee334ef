// What the volume block and the equalizers do to tones, through the library's interface.
#include <gtest/gtest.h>

#include "postproc/leveling/equalizers/bass_drc.h"
#include "tests/postproc/leveling/level_rig.h"
#include "tests/support/postproc_rig.h"

namespace {

using namespace test;

constexpr uint32_t kCentres[] = {100, 1000, 10000};

// Starts with the default stages off, so a test hears only what it switches on itself.
struct Chain : Instance {
    explicit Chain(const nuv_tvox_init_info& info = default_info()) : Instance(info)
    {
        switch_defaults_off(*this);
    }

    // The gain in dB of a tone in all input channels, for each output channel.
    std::vector<double> response(double hertz, double amplitude = 0.03,
                                 uint32_t layout = NUV_TVOX_LAYOUT_2_0)
    {
        const double rate = (*this)->config.rate->sample_rate;
        // The low four bits of the layout give the number of input channels, and each one gets
        // this same tone.
        const Signal input = tone(seconds(1, rate), hertz, amplitude, rate);
        std::vector<double> gains;
        for (const Signal& output : run(Channels(layout & 0xF, input), layout)) {
            // Only the last quarter counts, when the gains have settled. Dividing by the gain of
            // the chain makes 0 dB mean unchanged.
            gains.push_back(to_db(std::abs(tone_at(last(output, input.size() / 4), hertz, rate)) /
                                  amplitude / kChainGain));
        }
        return gains;
    }

    // Both arrays are in sixteenths of a dB, so 96 stands for 6 dB.
    struct Display {
        int32_t gains[20];
        int32_t levels[20];
    };
    Display display()
    {
        Display shown{};
        nuv_tvox_vis_bands_get(*this, nullptr, nullptr, shown.gains, shown.levels);
        return shown;
    }
};

// An equalizer with amount 0 brings the volume block into the chain without shaping the sound.
void enable_idle_volume_block(Chain& chain)
{
    nuv_tvox_ieq_enable_set(chain, 1);
    nuv_tvox_ieq_amount_set(chain, 0);
}

TEST(VolumeBlock, AppliesTheSystemGainOnceForEveryLayoutAndRate)
{
    const std::pair<uint32_t, uint32_t> cases[] = {{NUV_TVOX_LAYOUT_2_0, 48000},
                                                   {NUV_TVOX_LAYOUT_1_0, 32000},
                                                   {NUV_TVOX_LAYOUT_5_1, 44100},
                                                   {NUV_TVOX_LAYOUT_2_0, 96000}};
    for (const auto& [layout, rate] : cases) {
        nuv_tvox_init_info info = default_info();
        info.sample_rate = rate;
        // Measured without the volume block, so the subtraction below removes whatever the layout
        // and the rate do to the tone by themselves.
        const double plain = Chain(info).response(1000, 0.03, layout)[0];
        for (const int gain : {-20, 6}) {
            Chain chain(info);
            enable_idle_volume_block(chain);
            nuv_tvox_system_gain_set(chain, gain * 16);
            EXPECT_NEAR(chain.response(1000, 0.03, layout)[0] - plain, gain, 0.2) << layout;
        }
    }
}

TEST(VolumeBlock, TheModelerLowersBassLessThanTheMiddle)
{
    Chain chain;
    nuv_tvox_volume_modeler_enable_set(chain, 1);
    nuv_tvox_system_gain_set(chain, -320);
    const double middle = chain.response(1000)[0];
    EXPECT_NEAR(middle, -20, 1);
    // The system gain is -320 / 16 = -20 dB, and the tone at 50 Hz must lose at least 4 dB less
    // than the middle.
    EXPECT_GT(chain.response(50)[0], middle + 4);
}

// Binaural steering of a stereo input moves the volume block behind the virtualizer.
TEST(VolumeBlock, LevelsAsMuchInTheTailAsAheadOfTheVirtualizer)
{
    const auto level_change = [](bool is_late, uint32_t outputs) {
        const Channels input(2, noise(seconds(4), 0.5));
        double levels[2];
        for (const int enable : {0, 1}) {
            nuv_tvox_init_info info = default_info();
            info.mi_extended_analysis = 1;
            Chain chain(info);
            const std::vector<int32_t> matrix(12 * 12, 8192);
            nuv_tvox_output_mode_set(chain, NUV_TVOX_MODE_HEADPHONE, outputs, matrix.data());
            nuv_tvox_surround_decoder_enable_set(chain, 1);
            nuv_tvox_mi2virtualizer_binaural_steering_enable_set(chain, is_late);
            nuv_tvox_system_gain_set(chain, -160);
            nuv_tvox_volmax_boost_set(chain, 0);
            nuv_tvox_volume_leveler_compressor_enable_set(chain, 1);
            nuv_tvox_volume_leveler_enable_set(chain, enable);
            levels[enable] =
                to_db(rms(last(chain.run(input, NUV_TVOX_LAYOUT_2_0).back(), seconds(1))));
        }
        // The leveler on against off, so the mix of the matrix and the system gain of -10 dB drop
        // out of the result.
        return levels[1] - levels[0];
    };
    const double early = level_change(false, 2);
    EXPECT_LT(early, -8);
    EXPECT_NEAR(level_change(true, 2), early, 3);
    EXPECT_NEAR(level_change(true, 3), level_change(true, 2), 0.01);
    // With a single output the leveler is expected to take away about 3 dB less than with two.
    EXPECT_NEAR(level_change(true, 1), level_change(true, 2) + 3, 1);
}

TEST(GraphicEqualizer, GivesItsGainsAndShowsThem)
{
    Chain chain;
    nuv_tvox_graphic_equalizer_enable_set(chain, 1);
    const auto set = [&](const uint32_t* centres, int32_t low, int32_t high) {
        const int32_t gains[] = {low, high, high};
        nuv_tvox_graphic_equalizer_bands_set(chain, 3, centres, gains);
    };
    set(kCentres, 96, 96);
    EXPECT_NEAR(chain.response(1000)[0], 6, 0.15);
    for (const int32_t gain : chain.display().gains) EXPECT_NEAR(gain, 96, 1);

    set(kCentres, -96, -96);
    EXPECT_NEAR(chain.response(1000)[1], -6, 0.15);
    // Centres must rise. This list is refused as a whole, so the earlier -6 dB stays in force.
    constexpr uint32_t kDecreasing[] = {1000, 500, 100};
    set(kDecreasing, 96, 96);
    EXPECT_NEAR(chain.response(1000)[1], -6, 0.15);

    set(kCentres, 160, -48);
    // Below the lowest centre its gain holds on: 160 / 16 = 10 dB at 40 Hz.
    EXPECT_NEAR(chain.response(40)[0], 10, 0.15);
    EXPECT_NEAR(chain.response(5000)[0], -3, 0.15);
}

TEST(BassEnhancer, IsALowShelfShownAtHalfItsHeight)
{
    Chain chain;
    nuv_tvox_bass_enhancer_cutoff_frequency_set(chain, 400);
    nuv_tvox_bass_enhancer_enable_set(chain, 1);
    EXPECT_NEAR(chain.response(45)[0], 12, 0.15);
    EXPECT_NEAR(chain.response(5000)[0], 0, 0.15);
    // The display shows 96 / 16 = 6 dB where the tone above gains 12.
    EXPECT_NEAR(chain.display().gains[0], 96, 1);
}

TEST(Optimizers, ShapeEachChannelOnItsOwnUnseen)
{
    constexpr int32_t kTilted[] = {-64, 80, 80};
    Chain audio;
    // One list for each channel, where null leaves the channel flat. The process optimizer takes
    // one table instead, with three values a channel, so the second channel starts at index 3.
    const int32_t* lists[12] = {nullptr, kTilted};
    nuv_tvox_audio_optimizer_bands_set(audio, 3, kCentres, lists);
    nuv_tvox_audio_optimizer_enable_set(audio, 1);

    Chain process;
    int32_t table[12 * 3]{};
    std::copy_n(kTilted, 3, table + 3);
    nuv_tvox_process_optimizer_bands_set(process, 3, kCentres, table);
    nuv_tvox_process_optimizer_enable_set(process, 1);

    for (Chain* chain : {&audio, &process}) {
        EXPECT_NEAR(chain->response(40)[1], -4, 0.15);
        EXPECT_NEAR(chain->response(3000)[1], 5, 0.15);
        EXPECT_NEAR(chain->response(3000)[0], 0, 0.02);
        // The gains of the optimizers stay out of the display, although the second channel is up
        // by 5 dB.
        EXPECT_EQ(chain->display().gains[11], 0);
    }
}

TEST(ComplexEqualizer, TurnsAndScalesItsChannelOnly)
{
    std::array<int32_t, NUV_TVOX_COMPLEX_EQUALIZER_VALUES> block;
    for (size_t i = 0; i < block.size(); ++i) block[i] = i % 2 == 0 ? 12288 : 16384;  // 3/8 + j/2
    const int32_t* blocks[12] = {nullptr, block.data()};
    // The exponent scales by a power of two: 2 turns 3/8 + j/2 into 1.5 + 2j. The first channel
    // has no values, so its exponent of 3 must have no effect.
    const uint32_t exponents[12] = {3, 2};
    Chain chain;
    nuv_tvox_complex_equalizer_tuning_set(chain, exponents, blocks);
    nuv_tvox_complex_equalizer_enable_set(chain, 1);

    // At 3187.5 Hz exactly 17 periods fit into a block of 256 samples at 48 kHz.
    const Channels output =
        chain.run(Channels(2, tone(seconds(0.5), 3187.5, 0.03)), NUV_TVOX_LAYOUT_2_0);
    const auto left = tone_at(last(output[0], 8192), 3187.5);
    const auto right = tone_at(last(output[1], 8192), 3187.5);
    EXPECT_NEAR(std::abs(left), 0.03, 1e-4);
    // The ratio to the untouched channel cancels the delay and the phase of the input.
    EXPECT_NEAR(std::abs(right / left - std::complex(1.5, 2.0)), 0, 0.01);
}

// +6 dB below -60 dB, nothing from -50 to -30 dB, -10 dB from -10 dB on; and 1 dB on top.
void tune_bass_drc(Chain& chain)
{
    // The first value turns the band on, and the levels and gains are in sixteenths of a dB. The
    // 20 and 40 are the half-lives of attack and release in milliseconds.
    constexpr int32_t kOn[] = {1, -960, 96, -800, -480, -160, -160, 20, 40, 16};
    constexpr int32_t kOff[] = {0, -960, 96, -800, -480, -160, -160, 20, 40, 16};
    const int32_t* rows[8] = {kOn, kOn, kOn, kOn, kOn, kOff, kOff, kOff};
    nuv_tvox_bass_mbdrc_tuning_set(chain, rows);
    nuv_tvox_bass_mbdrc_enable_set(chain, 1);
}

TEST(BassDrc, ActsOnTheBandsThatAreOn)
{
    Chain chain;
    tune_bass_drc(chain);
    EXPECT_NEAR(chain.response(45, from_db(-65))[0], 7, 0.1);
    // This tone lies in a band that is off, so not even the 1 dB on top reaches it.
    EXPECT_NEAR(chain.response(900, 0.5)[0], 0, 0.1);
}

TEST(BassDrc, GivesAllChannelsTheLowestGainOfItsCurveWhateverTheVolume)
{
    Chain tuned;
    tune_bass_drc(tuned);
    LevelRig rig;
    // The chain serves only to turn the tuning into parameters; the stage itself runs on the rig.
    rig.params = tuned->pending;
    nuv::BassDrc drc;
    rig.start(drc);

    const auto gain_after = [&](double seconds, double level, double volume) {
        nuv::Block block = rig.block();
        block.budget.applied = nuv::db_to_level(volume);
        nuv::OutputLevels output{};
        for (size_t index = 0; index < rig.blocks(seconds); ++index) {
            // The volume is added to the level and also given as applied, so the curve must take
            // it out again. The first channel is nearly silent and would get +7 dB on its own, yet
            // it must follow the lower gain of the second.
            output = {rig.groups({flat(-130), flat(level + volume + in_db(nuv::kFullScaleLevel))}),
                      {},
                      {}};
            drc.process(block, output);
        }
        EXPECT_EQ(output.gains[0], output.gains[1]);
        return in_db(output.gains[0][2]);
    };
    // Between the corners the gain runs in a line: -55 dB is halfway from +6 to 0, so 3 + 1 = 4,
    // and -20 dB is halfway from 0 to -10, so -5 + 1 = -4.
    for (const auto& [level, gain] : {std::pair{-70, 7}, {-55, 4}, {-40, 1}, {-20, -4}, {-5, -9}}) {
        EXPECT_NEAR(gain_after(1, level, 0), gain, 0.01) << level;
        EXPECT_NEAR(gain_after(1, level, -12), gain, 0.01) << level;
    }
    // Two half-lives of release, then four of attack.
    EXPECT_NEAR(gain_after(0.0801, -40, 0), 1 - 2.5, 0.02);
    // This goes on from the -1.5 dB that the line before left, 7.5 dB above the goal of -9. The
    // time is a little over 80 ms, so that cutting down to whole blocks gives 15 and not 14.
    EXPECT_NEAR(gain_after(0.0801, -5, 0), -9 + 7.5 / 16, 0.02);
}

TEST(Visualiser, ShowsTheSystemGainOnceWithOrWithoutTheVolumeBlock)
{
    for (const bool has_volume_block : {false, true}) {
        for (const int32_t gain : {-80, 80}) {
            Chain chain;
            if (has_volume_block) enable_idle_volume_block(chain);
            nuv_tvox_system_gain_set(chain, gain);
            // The levels do not matter here; the call runs audio so that the display is filled.
            chain.response(1000);
            EXPECT_NEAR(chain.display().gains[7], gain, 1) << has_volume_block;
        }
    }
}

TEST(Visualiser, ShowsLevelsFromFullScaleAt36DbAndLetsThemFallSlowly)
{
    Chain chain;
    chain.response(3000, from_db(-20));
    const Chain::Display loud = chain.display();
    EXPECT_NEAR(loud.levels[11] / 16.0, 36 - 20, 0.2);  // two sines, each of half the power
    // A band without sound rests at the bottom of the display, -12 dB.
    EXPECT_EQ(loud.levels[2], -192);

    // These eight blocks let the end of the tone pass, so that the first reading already lies on
    // the steady fall.
    chain.run(Channels(2, Signal(8 * 256)), NUV_TVOX_LAYOUT_2_0);
    const int32_t before = chain.display().levels[11];
    chain.run(Channels(2, Signal(20 * 256)), NUV_TVOX_LAYOUT_2_0);
    // One unit of level is 130 * 16 = 2080 steps of the display. At 0.00247 a block, 20 blocks
    // take off about 103 steps, or 6.4 dB.
    EXPECT_NEAR(before - chain.display().levels[11], 20 * 0.00247 * 2080, 1);
}

}  // namespace
