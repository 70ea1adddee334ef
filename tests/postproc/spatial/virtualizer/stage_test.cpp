// The four virtualizers in the chain, from PCM to PCM.
#include <gtest/gtest.h>

#include "postproc/base/layout.h"
#include "tests/postproc/spatial/virtualizer/support.h"
#include "tests/support/postproc_rig.h"

namespace {

using namespace nuv;
using namespace test;

// Runs the basic and advanced virtualizers, for headphones and for speakers, through the whole
// chain and judges them by their output alone. An instance is put into a mode, fed tones, noise or
// an impulse, and compared with a head model, with a plain mode or with another instance.
// Instances keep audio between runs, so tests that reuse one clear it or switch modes before
// comparing. The steering tests also pass metadata along with the audio.
constexpr int32_t kBasic = 1;
constexpr int32_t kAdvanced = 2;

// An output mode together with the virtualizer to use in it.
struct Use {
    uint32_t mode;
    int32_t virtualizer;
};

constexpr Use kAllFour[] = {{NUV_TVOX_MODE_HEADPHONE_HEIGHT, kBasic},
                            {NUV_TVOX_MODE_HEADPHONE_HEIGHT, kAdvanced},
                            {NUV_TVOX_MODE_VIRTUAL_5_1_2, kBasic},
                            {NUV_TVOX_MODE_VIRTUAL_5_1_2, kAdvanced}};

struct Virtualized : Instance {
    explicit Virtualized(Use use, uint32_t rate = 48000) : Instance(info_at(rate))
    {
        // The defaults go first, so that the measured gains contain the virtualizer and not other
        // processing.
        switch_defaults_off(*this);
        select(use);
    }

    void select(Use use)
    {
        // The virtualizer number is set for headphones and speakers alike, so a caller need not
        // know which of them the mode uses.
        nuv_tvox_output_mode_set(*this, use.mode, 0, nullptr);
        nuv_tvox_headphone_virtualizer_mode_set(*this, use.virtualizer);
        nuv_tvox_speaker_virtualizer_mode_set(*this, use.virtualizer);
    }

    // Of each output, for a steady tone on one input.
    std::vector<Complex> response(ChannelLayout layout, unsigned channel, double hertz)
    {
        // The gain is the complex ratio of output to input at this frequency. It is read from the
        // second half of the run, after the start of the tone has died down.
        constexpr double kAmplitude = 0.01;
        const double rate = (*this)->config.rate->sample_rate;
        Channels input(layout.total(), Signal(64 * block_length()));
        input[channel] = tone(input[0].size(), hertz, kAmplitude, rate);
        std::vector<Complex> gains;
        for (const Signal& output : run(input, layout.word())) {
            gains.push_back(tone_at(last(output, output.size() / 2), hertz, rate) / kAmplitude);
        }
        return gains;
    }
};

TEST(Virtualizers, HeadphonesHearEveryChannelOnItsOwnSide)
{
    for (const int32_t virtualizer : {kBasic, kAdvanced}) {
        for (const ChannelLayout layout : {k5_1, k7_1_2, k5_1_4, k7_1_4}) {
            Virtualized headphones({NUV_TVOX_MODE_HEADPHONE_HEIGHT, virtualizer});
            for (unsigned channel = 0; channel < layout.total(); ++channel) {
                // These two channels have no side of their own, so there is no near ear to
                // compare.
                if (channel == kCentre || channel == kLfe) continue;
                SCOPED_TRACE(testing::Message()
                             << virtualizer << ", " << layout.word() << ", " << channel);
                // Noise, because a single tone may meet a peak of the room.
                Channels input(layout.total(), Signal(24 * 256));
                input[channel] = noise(input[0].size(), 0.05);
                // The instance serves all channels of a layout, and the room's tail from the
                // previous channel would otherwise reach the wrong ear.
                nuv_tvox_clear(headphones);
                Channels ears = headphones.run(input, layout.word());
                ASSERT_EQ(ears.size(), 2u);
                // Left channels have even numbers and right ones odd, in the layouts and at the
                // ears alike.
                const unsigned near = channel % 2;
                EXPECT_GT(to_db(rms(ears[near]) / rms(ears[1 - near])), 5);

                // The delay is a matter of the low frequencies.
                const size_t lag =
                    find_delay(low_passed(ears[1 - near]), low_passed(ears[near]), 60);
                // At 48 kHz, 10 to 34 samples are about 0.2 to 0.7 ms, the range of delays between
                // the ears of a human head.
                EXPECT_GE(lag, 10u);
                EXPECT_LE(lag, 34u);
            }
        }
    }
}

TEST(Virtualizers, TheLfeIsHeardEquallyAndAtItsLevel)
{
    // Its +10 dB is taken back. The advanced renderer's low-pass then gives about +7 dB.
    for (const auto& [virtualizer, gain] : {std::pair{kBasic, 0.595}, {kAdvanced, 2.4}}) {
        const auto ears =
            Virtualized({NUV_TVOX_MODE_HEADPHONE, virtualizer}).response(k5_1, kLfe, 46.875);
        EXPECT_EQ(ears[0], ears[1]);
        // Dividing by the expected gain makes the tolerance 10 percent for both, although one gain
        // is four times the other.
        EXPECT_NEAR(std::abs(ears[0]) / gain, 1, 0.1);
    }
}

TEST(Virtualizers, SpeakersPutASurroundChannelBesideTheListener)
{
    for (const int32_t virtualizer : {kBasic, kAdvanced}) {
        for (const double hertz : {1687.5, 3937.5}) {
            Virtualized speakers({NUV_TVOX_MODE_VIRTUAL_5_1, virtualizer});
            const auto feeds = speakers.response(k5_1, kLeftSurround, hertz);
            ASSERT_EQ(feeds.size(), virtualizer == kBasic ? 6u : 2u);
            // The surround pair comes last in the basic virtualizer's six feeds, and the advanced
            // one has just a pair, so the last two serve both.
            const Complex* pair = &feeds[feeds.size() - 2];
            const Complex path = far_over_near(10, hertz);
            // Both speakers reach both ears. The left surround's far ear is the right one, which
            // gets the right feed directly and the left feed over the far path.
            const double far_over_near_db =
                to_db(std::abs((pair[1] + pair[0] * path) / (pair[0] + pair[1] * path)));
            // A real speaker at 10 degrees gives the level difference of the path itself. The
            // virtual one has to beat that by 4 dB to be heard further out.
            EXPECT_LT(far_over_near_db, to_db(std::abs(path)) - 4) << virtualizer << ", " << hertz;
        }
    }
    // The centre goes around the advanced renderer.
    Virtualized speakers({NUV_TVOX_MODE_VIRTUAL_5_1_2, kAdvanced});
    // Each output carries the centre at -3 dB, as in a plain downmix to two speakers.
    for (const double gain : tone_gains(speakers, NUV_TVOX_LAYOUT_5_1, kCentre))
        EXPECT_NEAR(gain, 0.707, 2e-3);
}

TEST(Virtualizers, BasicSpeakersRouteLikeThePlainModesAndFilterOnlyPairsWithAnAngle)
{
    const std::pair<uint32_t, uint32_t> modes[] = {
        {NUV_TVOX_MODE_VIRTUAL_5_1, NUV_TVOX_MODE_5_1},
        {NUV_TVOX_MODE_VIRTUAL_5_1_2, NUV_TVOX_MODE_5_1_2},
        {NUV_TVOX_MODE_VIRTUAL_5_1_4, NUV_TVOX_MODE_5_1_4},
        {NUV_TVOX_MODE_VIRTUAL_7_1_4, NUV_TVOX_MODE_7_1_4}};
    // With the left channel of its pair in 7.1.4.
    const std::pair<void (*)(nuv_tvox_state*, uint32_t), unsigned> angles[] = {
        {nuv_tvox_virtualizer_front_speaker_angle_set, 0},
        {nuv_tvox_virtualizer_surround_speaker_angle_set, 4},
        {nuv_tvox_virtualizer_rear_surround_speaker_angle_set, 6},
        {nuv_tvox_virtualizer_height_speaker_angle_set, 8},
        {nuv_tvox_virtualizer_rear_height_speaker_angle_set, 10}};
    // The mode given here does not matter, because each render selects its own.
    Virtualized speakers({0, kBasic});
    const auto render = [&](uint32_t mode, ChannelLayout layout) {
        speakers.select({mode, kBasic});
        // Clearing lets renders be compared sample for sample, with nothing left over from the one
        // before.
        nuv_tvox_clear(speakers);
        return speakers.run(noise_channels(layout.total(), 2048, 0.02), layout.word());
    };

    // An angle of 0 turns the filter of a pair off. With all five at 0, the virtual modes have to
    // equal the plain ones exactly.
    for (const auto& angle : angles) angle.first(speakers, 0);
    for (const auto& mode : modes) {
        for (const ChannelLayout layout : {k5_1, k7_1, k5_1_2, k7_1_2, k5_1_4, k7_1_4}) {
            EXPECT_TRUE(render(mode.first, layout) == render(mode.second, layout))
                << mode.first << ", " << layout.word();
        }
    }
    const Channels plain = render(NUV_TVOX_MODE_7_1_4, k7_1_4);
    for (const auto& angle : angles) {
        angle.first(speakers, 12);
        const Channels widened = render(NUV_TVOX_MODE_VIRTUAL_7_1_4, k7_1_4);
        for (unsigned channel = 0; channel < 12; ++channel) {
            // Halving a channel number gives its pair: setting the surround angle, listed with
            // channel 4, may change channels 4 and 5 and must change both. Centre and LFE form
            // pair 1, which no angle touches.
            EXPECT_EQ(widened[channel] != plain[channel], channel / 2 == angle.second / 2);
        }
        // Back to 0, so that the next angle is tested on its own.
        angle.first(speakers, 0);
    }
}

TEST(Virtualizers, NoOldAudioFollowsAClearOrAChangeOfVirtualizer)
{
    const Channels loud = noise_channels(8, 4096, 0.05);
    const Channels silence(8, Signal(4096));
    const Channels probe = noise_channels(8, 2048, 0.001);
    for (const Use use : kAllFour) {
        // A new instance has no past, so its output is the reference for both halves of the loop.
        const Channels expected = Virtualized(use).run(probe, NUV_TVOX_LAYOUT_5_1_2);
        Virtualized instance(use);
        instance.run(loud, NUV_TVOX_LAYOUT_5_1_2);
        nuv_tvox_clear(instance);
        EXPECT_TRUE(instance.run(probe, NUV_TVOX_LAYOUT_5_1_2) == expected);

        // No clear is called this time. The silence runs while another mode is active, so it
        // empties the rest of the chain but does not pass through the virtualizer under test,
        // whose old audio has to be dropped by the change itself.
        instance.run(loud, NUV_TVOX_LAYOUT_5_1_2);
        instance.select({NUV_TVOX_MODE_STEREO, kBasic});
        instance.run(silence, NUV_TVOX_LAYOUT_5_1_2);
        instance.select(use);
        EXPECT_LT(max_difference(instance.run(probe, NUV_TVOX_LAYOUT_5_1_2)[0], expected[0]), 1e-7);
    }
}

TEST(Virtualizers, TheRendererFollowsTheConfigurationOfTheUseItServes)
{
    const auto tail = [](Instance& instance) {
        Channels input(6, Signal(8192));
        input[kLeft] = impulse(8192, 2048, 0.1);
        // The impulse is at sample 2048 and the last 3000 samples begin at 5192, about 65 ms
        // later, so this measures the room and not the direct sound.
        return rms(last(instance.run(input, NUV_TVOX_LAYOUT_5_1)[0], 3000));
    };
    Virtualized instance(kAllFour[3]);
    const uint32_t smallest_room[] = {4, 32767, 32767, 32767, 0, 3, 3, 3};
    nuv_tvox_advanced_speaker_virtualizer_rendering_config_set(instance, smallest_room);
    // The run makes the renderer take up the speakers' configuration before the headphones use it.
    tail(instance);
    instance.select(kAllFour[1]);
    Virtualized fresh(kAllFour[1]);
    const double default_tail = tail(fresh);
    // A tail near zero would make the ratios below meaningless.
    ASSERT_GT(default_tail, 1e-5);
    // The small room was set for the speakers, so the headphones must still have their default
    // tail.
    EXPECT_NEAR(tail(instance) / default_tail, 1, 1e-3);

    // The same values set for the headphones do reach their renderer and shorten the tail to about
    // half its level.
    nuv_tvox_advanced_headphone_virtualizer_rendering_config_set(instance, smallest_room);
    EXPECT_NEAR(tail(instance) / default_tail, 0.52, 0.03);
}

// The left output for uncorrelated stereo noise, with the caller's analysis asking for `amount`.
Signal steered_output(Virtualized& instance, Use use, double amount)
{
    // Entries not listed are zero, so the first two inputs go straight to the first two outputs
    // and nothing else is mixed in.
    constexpr std::array<int32_t, 2 * 6> matrix{16384, 0, 0, 16384};
    if (use.mode == NUV_TVOX_MODE_VIRTUAL_5_1) {
        nuv_tvox_output_mode_set(instance, use.mode, 2, matrix.data());
    }
    nuv_tvox_mi_metadata mi{};
    // An amount from 0 to 1 is scaled to the positive range of 32 bits: 0.25 becomes 536870911.
    mi.adaptive_virtualizer_amount = static_cast<int64_t>(amount * 0x7FFFFFFF);
    return instance.run(noise_channels(2, 32768, 0.05), NUV_TVOX_LAYOUT_2_0, 8, &mi)[0];
}

TEST(Virtualizers, SteeringBlendsAStereoInputWithItsUnprocessedSelf)
{
    const auto render = [](Use use, bool steers, double amount) {
        Virtualized instance(use);
        // Reaches the virtualizer as stereo; steering would change what an upmixer does.
        nuv_tvox_ltrt3d_decoder_enable_set(instance, 1);
        nuv_tvox_ltrt3d_decoder_mode_set(instance, 0);
        nuv_tvox_system_gain_set(instance, -96);
        nuv_tvox_mi2adaptive_virtualizer_steering_enable_set(instance, steers);
        return steered_output(instance, use, amount);
    };

    const Signal plain = render({NUV_TVOX_MODE_STEREO, kBasic}, false, 1);
    for (const auto& [use, gain] :
         {std::pair<Use, double>{{NUV_TVOX_MODE_HEADPHONE, kBasic}, 0.8918},
          {{NUV_TVOX_MODE_HEADPHONE, kAdvanced}, 0.7501},
          {{NUV_TVOX_MODE_VIRTUAL_5_1, kAdvanced}, 0.7501}}) {
        // At an amount of 0.25 the output is a quarter of the virtualized signal, turned down by
        // the mode's own blend gain, plus three quarters of plain stereo. All three renders use
        // the same noise, so the signals can be added sample by sample.
        const Signal expected =
            mixed(scaled(render(use, false, 1), 0.25 * gain), scaled(plain, 0.75));
        EXPECT_LT(error_db(render(use, true, 0.25), expected), -60)
            << use.mode << ", " << use.virtualizer;
    }
}

TEST(Virtualizers, SteeringSoftensTheUpmixedAmbienceForSomeOfThem)
{
    constexpr Use kBasicHeadphones{NUV_TVOX_MODE_HEADPHONE, kBasic};
    // The rows show that basic headphones soften with binaural steering alone but not when
    // adaptive steering is also on, and that basic speakers ignore it.
    const struct {
        Use use;
        bool adaptive, binaural;
        double blend_gain;
        bool softens;
    } cases[] = {
        {{NUV_TVOX_MODE_HEADPHONE, kAdvanced}, true, false, 0.7501, true},
        {{NUV_TVOX_MODE_VIRTUAL_5_1, kAdvanced}, true, false, 0.7501, true},
        {kBasicHeadphones, false, true, 0.8918, true},
        {kBasicHeadphones, true, true, 0.8918, false},
        {{NUV_TVOX_MODE_VIRTUAL_5_1, kBasic}, true, false, 1, false},
    };
    for (const auto& c : cases) {
        // Without steering both switches are off, so the two levels differ by nothing but the
        // steering under test.
        const auto level = [&](bool steers) {
            Virtualized instance(c.use);
            nuv_tvox_surround_decoder_enable_set(instance, 1);
            nuv_tvox_mi2adaptive_virtualizer_steering_enable_set(instance, steers && c.adaptive);
            nuv_tvox_mi2virtualizer_binaural_steering_enable_set(instance, steers && c.binaural);
            return rms(last(steered_output(instance, c.use, 1), 4096));
        };
        // An amount of 1 leaves no plain stereo in the blend, but its gain still applies. Dividing
        // it out leaves the change in the ambience: -1.7 dB or none.
        const double change = to_db(level(true) / level(false) / c.blend_gain);
        EXPECT_NEAR(change, c.softens ? -1.7 : 0, 0.1) << &c - cases;
    }
}

TEST(Virtualizers, BandsAbove24kHzAreMixedDownQuietly)
{
    struct Case {
        Use use;
        uint32_t rate;
        double decibels;
    };
    for (const Case c : {Case{kAllFour[0], 96000, -22.8},
                         {kAllFour[1], 96000, -54},
                         {kAllFour[1], 88200, -22.8},
                         {{NUV_TVOX_MODE_VIRTUAL_5_1, kAdvanced}, 192000, -18},
                         {{NUV_TVOX_MODE_VIRTUAL_5_1, kAdvanced}, 176400, -14}}) {
        // Each case needs its own instance because the rate is fixed at construction. The 30 kHz
        // tone lies above the virtualized range yet below half of each rate listed.
        const auto ears = Virtualized(c.use, c.rate).response(k5_1, kCentre, 30000);
        // The table leaves out a common halving of the level, 6.02 dB, so the first row expects
        // -28.82 dB.
        EXPECT_NEAR(to_db(std::abs(ears[0])), c.decibels - 6.02, 0.1) << c.rate;
    }
}

}  // namespace
