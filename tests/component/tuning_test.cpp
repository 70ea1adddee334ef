// What the output level and the dialogue gain do in every profile, measured from outside: loudness
// by ITU-R BS.1770, dialogue against the rest by running a programme twice, once with its ambience
// turned upside down.
#include <deccfg/dec_config.h>

#include <cmath>
#include <string>

#include "tests/component/component_rig.h"
#include "tests/component/long_runs.h"
#include "tests/component/programmes.h"
#include "tests/support/loudness/loudness.h"
#include "tests/support/measure.h"

namespace {

using namespace test;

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
        return playback.channels(settling);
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

struct DialogueCase {
    const char* endpoint;
    int channels;
    Bed bed;
    double below;  // LU
    int output_level = 0;
};

// Stereo whose bed shares the middle with the dialogue is left out: there the enhancer works on
// the middle and the side alone, so whatever of the bed lies in the middle rises with the
// dialogue, and only the side can be ducked. Music mixed round the centre puts nine tenths of its
// power or more in the middle: at gain 9 its share there rises by 7.3 dB against the dialogue's
// 7.4 in the music and voice profiles, and no profile upmixes stereo, so in all four the dialogue
// rises by 0.3 dB against the bed. With a high output level the boost comes on top of that level
// until the trim takes it out, and meanwhile the peak limiter takes the boosted dialogue down
// again.
TEST_F(ComponentTuning, EveryStepOfTheDialogueGainRaisesDialogue)
{
    const size_t kLength = seconds(8);
    const std::vector<DialogueCase> cases =
        kSanitized ? std::vector<DialogueCase>{{"speaker", 5, Bed::music, 5},
                                               {"speaker", 2, Bed::noise, 8}}
                   : std::vector<DialogueCase>{
                         {"speaker", 5, Bed::noise, 8},      {"speaker", 5, Bed::music, 5},
                         {"speaker", 5, Bed::music, 12},     {"speaker", 5, Bed::music, 20},
                         {"speaker", 5, Bed::music, 5, -17}, {"speaker", 2, Bed::noise, 8},
                         {"headphone", 5, Bed::noise, 8},    {"headphone", 5, Bed::music, 5},
                         {"headphone", 2, Bed::noise, 8},
                     };
    for (const DialogueCase& row : cases) {
        device.set(row.endpoint);
        const Piece upright = dialogue_over(row.bed, row.below, row.channels, kLength, 1);
        const Piece flipped = dialogue_over(row.bed, row.below, row.channels, kLength, -1);
        // Both at the same gain, so that they differ in nothing but the sign of the rest.
        const double gain = -24 - upright.loudness();
        const Frames upright_frames = upright.gained(gain);
        const Frames flipped_frames = flipped.gained(gain);
        for (unsigned profile = 0; profile < korva::kProfileCount; ++profile) {
            const auto trace = [&](int step) {
                return testing::Message()
                       << upright.name << " " << row.below << " LU below, " << row.channels
                       << " channels, " << row.endpoint << ", level " << row.output_level
                       << ", profile " << profile << ", gain " << step;
            };
            double first = 0;
            double previous = 0;
            double now = 0;
            for (int step = 0; step <= 9; ++step) {
                Settings settings{{kProfileIndex, profile}, {kDialogueGain, step}};
                if (row.output_level != 0) settings.emplace_back(kOutputLevel, row.output_level);
                now = prominence(played(upright_frames, settings, kLength / 2),
                                 played(flipped_frames, settings, kLength / 2));
                if (step == 0) first = previous = now;
                EXPECT_GE(now, previous - 0.05) << trace(step);
                EXPECT_GE(now, first + 0.1 * step) << trace(step);
                previous = std::max(previous, now);
            }
            EXPECT_GT(now, first + 3) << trace(9);
        }
    }
}

struct Mastered {
    Piece programme;
    std::vector<double> lufs;
};

// Speech, music of both kinds, film and dialogue over a bed, in stereo and 5.1, mastered at both
// ends of the range and in between. The tuning was checked on the pieces of other seeds as well,
// which this set leaves out.
std::vector<Mastered> wide_set(size_t length)
{
    std::vector<Mastered> set{
        {dialogue_over(Bed::music, 5, 2, length, 1), {-31}},
        {dialogue_over(Bed::noise, 20, 5, length, 1), {-14}},
    };
    for (const uint64_t seed : {1, 2}) {
        for (const int channels : {2, 5}) {
            for (const auto make : {speech, shared_music, independent_music, film}) {
                Piece programme = make(channels, length, seed);
                programme.name += channels == 2 ? " in stereo" : " in 5.1";
                const std::vector<double> masterings =
                    seed == 1 ? std::vector<double>{-31, -14} : std::vector<double>{-23};
                set.push_back({std::move(programme), masterings});
            }
        }
    }
    return set;
}

// Through loudspeakers and through headphones, as two tests that run side by side.
class ComponentOutputLevel : public ComponentTuning,
                             public testing::WithParamInterface<const char*> {};

TEST_P(ComponentOutputLevel, IsTheLoudnessThatComesOut)
{
    if (kSanitized && std::string(GetParam()) != "speaker") GTEST_SKIP() << "release builds only";
    // The leveler takes about 10 s to settle on a programme. A new output level moves only its
    // make-up gain, which follows in less than 2 s; then the trim of what comes out learns anew how
    // much the limiter takes at the new level.
    const size_t kSettled = seconds(10);
    const size_t kSwitch = seconds(20);
    const size_t kSwitched = kSwitch + seconds(2);
    const size_t kLength = seconds(30);
    constexpr double kTolerance = 1.5;      // LU; every programme of the set lies within 1.0
    constexpr double kSwitchTolerance = 2;  // LU against the same passage played at the new level
    // Every programme starts at the lowest level and switches to a higher one, -17 or -11 by turns
    // over the programmes and the profiles, so that every profile meets both at the cost of one.
    constexpr int kFirstLevel = -23;
    constexpr int kHigherLevels[] = {-17, -11};
    const std::vector<Mastered> programmes =
        kSanitized
            ? std::vector<Mastered>{{film(5, kLength, 1), {-31}}, {speech(2, kLength, 2), {-14}}}
            : wide_set(kLength);
    device.set(GetParam());
    size_t turn = 0;
    for (const Mastered& entry : programmes) {
        const Piece& programme = entry.programme;
        for (const double mastered : entry.lufs) {
            const Frames input = programme.at(mastered);
            const std::span<const Frame> frames(input);
            const size_t first_part = kSwitch / kSliceLength;
            ++turn;
            for (unsigned profile = 0; profile < korva::kProfileCount; ++profile) {
                const int level = kHigherLevels[(turn + profile) % std::size(kHigherLevels)];
                host::Codec codec =
                    started({{kProfileIndex, profile}, {kOutputLevel, kFirstLevel}});
                Playback switched = play(codec, frames.first(first_part));
                ASSERT_TRUE(codec.set(kOutputLevel, level));
                const Playback rest = play(codec, frames.subspan(first_part));
                switched.pcm.insert(switched.pcm.end(), rest.pcm.begin(), rest.pcm.end());
                host::Codec steady_codec =
                    started({{kProfileIndex, profile}, {kOutputLevel, level}});
                const Playback steady = play(steady_codec, frames);
                const size_t end = steady.pcm.size() / steady.format.channelCount;

                const auto trace = [&](int at) {
                    return testing::Message()
                           << programme.name << " mastered at " << mastered << " LUFS, "
                           << GetParam() << ", profile " << profile << ", level " << at;
                };
                EXPECT_NEAR(integrated_loudness(switched.channels(kSettled, kSwitch)), kFirstLevel,
                            kTolerance)
                    << trace(kFirstLevel);
                EXPECT_NEAR(integrated_loudness(steady.channels(kSettled, end)), level, kTolerance)
                    << trace(level);
                EXPECT_NEAR(integrated_loudness(switched.channels(kSwitched, end)),
                            integrated_loudness(steady.channels(kSwitched, end)), kSwitchTolerance)
                    << trace(level) << " after " << kFirstLevel;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Endpoints, ComponentOutputLevel, testing::Values("speaker", "headphone"));

}  // namespace
