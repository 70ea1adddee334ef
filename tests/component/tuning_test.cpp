// What the output level and the dialogue gain do in every profile, measured from outside: loudness
// by ITU-R BS.1770, dialogue against the rest by running a programme twice, once with its ambience
// turned upside down.
#include <deccfg/dec_config.h>

#include <cmath>

#include "tests/component/component_rig.h"
#include "tests/support/loudness/loudness.h"
#include "tests/support/measure.h"
#include "tests/support/stream/stock_streams.h"
#include "tests/support/synthetic_content.h"

namespace {

using namespace test;

constexpr double kRate = 48000;

size_t seconds(double length)
{
    return static_cast<size_t>(length * kRate);
}

// Coded order: L, R for stereo; L, C, R, Ls, Rs for 5.1.
struct Programme {
    Channels coded;

    int acmod() const { return coded.size() == 2 ? 2 : 7; }
    // In the order of the loudness meter.
    Channels played() const
    {
        if (coded.size() == 2) return coded;
        return {coded[0], coded[2], coded[1], Signal(coded[0].size()), coded[3], coded[4]};
    }
    // Coded at `lufs`.
    Frames at(double lufs) const
    {
        Channels pcm = coded;
        const double gain = from_db(lufs - integrated_loudness(played()));
        for (Signal& channel : pcm) channel = scaled(channel, gain);
        return StreamWriter({.acmod = acmod(), .kbps = 448}).write_all(pcm);
    }
};

// Diffuse noise, `decibels` below the speech in each channel.
Channels ambience(const Signal& speech, double decibels)
{
    Channels channels;
    for (uint64_t seed = 10; seed < 14; ++seed) {
        const Signal diffuse = low_passed(noise(speech.size(), 1, seed));
        channels.push_back(scaled(diffuse, from_db(decibels) * rms(speech) / rms(diffuse)));
    }
    return channels;
}

// Speech in the centre, noise 10 dB below it in the other channels.
Programme film(size_t length)
{
    const Signal speech = syllables(length, kRate);
    const Channels noise = ambience(speech, -10);
    return {{noise[0], speech, noise[1], noise[2], noise[3]}};
}

// Speech in the middle, noise 12 dB below it on each side.
Programme conversation(size_t length)
{
    const Signal speech = syllables(length, kRate);
    const Channels noise = ambience(speech, -12);
    return {{mixed(speech, noise[0]), mixed(speech, noise[1])}};
}

// Speech alone in the centre of 5.1 or in the middle of stereo, noise 8 dB below it in each other
// channel, that `sign` -1 turns upside down. The noise of stereo is all side, so that both signs
// look the same to every level meter inside.
Programme dialogue(int channels, size_t length, double sign)
{
    const Signal speech = syllables(length, kRate);
    Channels noise = ambience(speech, -8);
    for (Signal& channel : noise) channel = scaled(channel, sign);
    if (channels == 2) return {{mixed(speech, noise[0]), mixed(speech, scaled(noise[0], -1))}};
    return {{noise[0], speech, noise[1], noise[2], noise[3]}};
}

Programme music(int channels, size_t length)
{
    return {programme_channels(channels, length)};
}

class ComponentTuning : public ComponentTest {
protected:
    void SetUp() override
    {
        if (!loudness_meter_available()) GTEST_SKIP() << "no loudness meter in this build";
    }

    // Stereo, without the first `settling` samples.
    Channels played(const Frames& frames, const Settings& settings, size_t settling)
    {
        host::Codec codec = started(settings);
        const Playback playback = play(codec, frames);
        Channels out;
        for (size_t c = 0; c < playback.format.channelCount; ++c) {
            const Signal channel = playback.channel(c);
            out.emplace_back(channel.begin() + static_cast<ptrdiff_t>(settling), channel.end());
        }
        return out;
    }
};

// Dialogue against the rest, in dB: the two runs of a programme add to twice its speech and
// subtract to twice its ambience.
double prominence(const Channels& upright, const Channels& flipped)
{
    double speech = 0;
    double rest = 0;
    for (size_t c = 0; c < upright.size(); ++c) {
        for (size_t i = 0; i < upright[c].size(); ++i) {
            speech += std::pow(upright[c][i] + flipped[c][i], 2);
            rest += std::pow(upright[c][i] - flipped[c][i], 2);
        }
    }
    return 10 * std::log10(speech / rest);
}

TEST_F(ComponentTuning, EveryStepOfTheDialogueGainRaisesDialogue)
{
    const size_t kLength = seconds(6);
    for (const int channels : {6, 2}) {
        const Frames upright = dialogue(channels == 6 ? 5 : 2, kLength, 1).at(-24);
        const Frames flipped = dialogue(channels == 6 ? 5 : 2, kLength, -1).at(-24);
        for (unsigned profile = 0; profile < korva::kProfileCount; ++profile) {
            double first = 0;
            double previous = 0;
            for (int gain = 0; gain <= 9; ++gain) {
                const Settings settings{{kProfileIndex, profile}, {kDialogueGain, gain}};
                const double now = prominence(played(upright, settings, kLength / 2),
                                              played(flipped, settings, kLength / 2));
                if (gain == 0) first = previous = now;
                EXPECT_GE(now, previous - 0.05)
                    << channels << " channels, profile " << profile << ", gain " << gain;
                EXPECT_GE(now, first + 0.1 * gain)
                    << channels << " channels, profile " << profile << ", gain " << gain;
                previous = std::max(previous, now);
            }
            EXPECT_GT(previous, first + 1.5) << channels << " channels, profile " << profile;
        }
    }
}

// Samples `from` to `to` of every channel.
Channels excerpt(const Playback& playback, size_t from, size_t to)
{
    Channels channels;
    for (size_t c = 0; c < playback.format.channelCount; ++c) {
        const Signal channel = playback.channel(c);
        channels.emplace_back(channel.begin() + static_cast<ptrdiff_t>(from),
                              channel.begin() + static_cast<ptrdiff_t>(to));
    }
    return channels;
}

TEST_F(ComponentTuning, TheOutputLevelIsTheLoudnessThatComesOut)
{
    // The leveler takes about 10 s to settle on a programme, and then less than 2 s to follow a new
    // output level, which moves only its make-up gain.
    const size_t kSettled = seconds(10);
    const size_t kSwitch = seconds(20);
    const size_t kLength = seconds(28);
    const struct {
        const char* name;
        Programme programme;
    } programmes[] = {{"conversation", conversation(kLength)},
                      {"music", music(2, kLength)},
                      {"film", film(kLength)},
                      {"surround music", music(5, kLength)}};
    // The music profile keeps more of the programme's dynamics.
    constexpr double kTolerance[korva::kProfileCount] = {3, 3, 5, 3};
    for (const auto& [name, programme] : programmes) {
        for (const double mastered : {-31, -14}) {
            const Frames input = programme.at(mastered);
            const char* const label = name;  // clang 14 lets no lambda capture a structured binding
            const std::span<const Frame> frames(input);
            const size_t first_part = kSwitch / kSliceLength;
            for (unsigned profile = 0; profile < korva::kProfileCount; ++profile) {
                host::Codec codec = started({{kProfileIndex, profile}, {kOutputLevel, -23}});
                Playback playback = play(codec, frames.first(first_part));
                ASSERT_TRUE(codec.set(kOutputLevel, -11));
                const Playback rest = play(codec, frames.subspan(first_part));
                playback.pcm.insert(playback.pcm.end(), rest.pcm.begin(), rest.pcm.end());
                const size_t end = playback.pcm.size() / playback.format.channelCount;

                const auto trace = [&](int level) {
                    return testing::Message()
                           << label << " mastered at " << mastered << " LUFS, profile " << profile
                           << ", level " << level;
                };
                EXPECT_NEAR(integrated_loudness(excerpt(playback, kSettled, kSwitch)), -23,
                            kTolerance[profile])
                    << trace(-23);
                EXPECT_NEAR(integrated_loudness(excerpt(playback, kSwitch + seconds(2), end)), -11,
                            kTolerance[profile])
                    << trace(-11);
            }
        }
    }
}

}  // namespace
