// What the output level, the dialogue gain and a stream's dynamic-range profile do to the sound.
#include <deccfg/dec_config.h>

#include "tests/component/component_rig.h"
#include "tests/support/measure.h"
#include "tests/support/stream/object_stream.h"
#include "tests/support/stream/stock_streams.h"
#include "tests/support/synthetic_content.h"

namespace {

using namespace test;

constexpr size_t kLength = 160 * kSliceLength;
// Long enough for the trim of what comes out to have heard the programme, in its second half.
constexpr size_t kSettledLength = 400 * kSliceLength;

// Stereo, as loud as the decoder puts dialogue, and `decibels` more.
Channels stereo_programme(double decibels = 0, size_t length = kLength)
{
    Channels pcm = programme_channels(2, length);
    for (Signal& channel : pcm) channel = scaled(channel, from_db(-34 + decibels) / rms(channel));
    return pcm;
}

Frames encoded(const Channels& pcm, std::vector<EmdfPayload> payloads = {})
{
    StreamConfig config{.acmod = 2, .kbps = 256};
    if (!payloads.empty()) config.emdf = EmdfContainer{.payloads = std::move(payloads)};
    return StreamWriter(config).write_all(pcm);
}

class ComponentLevelling : public ComponentTest {
protected:
    // After `settling`, by when everything has settled.
    double level(const Frames& frames, const Settings& settings, size_t settling = kLength / 2)
    {
        host::Codec codec = started(settings);
        return to_db(rms(after(play(codec, frames).channel(0), settling)));
    }
};

TEST_F(ComponentLevelling, WithoutAnOutputLevelEveryProfileKeepsTheLoudness)
{
    // A loudness payload makes the post-processor aim at -31 dB, whatever the tuning says.
    const Frames frames = encoded(stereo_programme(10), {loudness_payload()});
    const double plain = level(frames, {{kJovState, 0}});
    for (const char* endpoint : {"speaker", "headphone"}) {
        device.set(endpoint);
        for (unsigned profile = 0; profile < korva::kProfileCount; ++profile) {
            // Upmixed and virtualized, stereo gains up to 4 dB.
            EXPECT_NEAR(level(frames, {{kProfileIndex, profile}}), plain + 2, 2.5)
                << endpoint << profile;
        }
    }
}

TEST_F(ComponentLevelling, TheOutputLevelSetsTheLoudness)
{
    // The loudness itself is measured by BS.1770 in the tuning tests; here, that the level moves
    // the output by as much as it moves.
    const Frames frames = encoded(stereo_programme());
    const double usual = level(frames, {{kOutputLevel, -23}});
    for (const int target : {-17, -11}) {
        EXPECT_NEAR(level(frames, {{kOutputLevel, target}}) - usual, target + 23, 1) << target;
    }
    // The default profile levels fully.
    const auto settled = [&](double decibels) {
        return level(encoded(stereo_programme(decibels, kSettledLength)), {{kOutputLevel, -23}},
                     kSettledLength / 2);
    };
    EXPECT_NEAR(settled(15), settled(0), 1.5);
}

TEST_F(ComponentLevelling, TheStreamsProfileChoosesTheCompression)
{
    const Channels loud = stereo_programme(10);
    const auto gain = [&](int profile) {
        const Frames frames = encoded(loud, {loudness_payload(), program_info_payload(profile)});
        return level(frames, {{kProfileIndex, korva::kProfileMusic}, {kOutputLevel, -23}}) -
               level(frames, {{kProfileIndex, korva::kProfileMusic}});
    };
    // At 10 dB above the target the three curves cut 0, 2.5 and 0 dB; the last two cut more of the
    // notes' peaks.
    const double first = gain(0);
    EXPECT_NEAR(first, 7.3, 0.5);  // the intelligent equalizer is on too
    EXPECT_NEAR(gain(1), first - 3.5, 1);
    EXPECT_NEAR(gain(4), first - 1.3, 1);
}

TEST_F(ComponentLevelling, TheDialogueGainRaisesCentredSpeech)
{
    const Signal silence(kLength);
    // Speech that the content analysis knows for speech, since that steers the enhancer, as loud as
    // dialogue usually is: it takes far quieter speech for none.
    const Frames frames = StreamWriter({.acmod = 3, .kbps = 256})
                              .write_all({silence, syllables(kLength, 48000), silence});
    const auto at = [&](int gain) {
        return level(frames, {{kProfileIndex, korva::kProfileMovie}, {kDialogueGain, gain}});
    };
    // The gain spans the enhancer's whole amount, whose boost is at most 0.75 dB a sixteenth: 5.25
    // dB at 4 (7 sixteenths) and 12 dB at 9.
    const double plain = at(0);
    EXPECT_NEAR(at(4) - plain, 4.5, 1);
    EXPECT_NEAR(at(9) - plain, 11, 1.5);
}

}  // namespace
