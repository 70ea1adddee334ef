// How the output level meets what a listener hears over time: one programme after another in one
// component, a setting changed mid-programme, a flush, and music of a wide loudness range. Measured
// from outside by ITU-R BS.1770.
#include <deccfg/dec_config.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "tests/component/component_rig.h"
#include "tests/component/long_runs.h"
#include "tests/component/programme_changes.h"
#include "tests/support/loudness/loudness.h"

namespace {

using namespace test;

constexpr int kLevel = -23;

// The sanitizers slow the chain down many times; there these runs take the first profile alone.
constexpr unsigned kProfiles = kSanitized ? 1u : static_cast<unsigned>(korva::kProfileCount);

// The stereo output from `from` to `to` seconds; to the end for a negative `to`.
Channels excerpt(const Playback& playback, double from, double to = -1)
{
    return playback.channels(seconds(from), to < 0 ? SIZE_MAX : seconds(to));
}

// The short-term loudness from `from` seconds on, at its highest above and below `level`.
struct Excursion {
    double above;
    double below;
};

Excursion excursion(const Playback& playback, double from, double to, double level)
{
    const std::vector<double> short_term = short_term_loudness(excerpt(playback, 0, to));
    Excursion found{-100, 100};
    for (size_t hop = static_cast<size_t>(from * 10); hop < short_term.size(); ++hop) {
        found.above = std::max(found.above, short_term[hop] - level);
        found.below = std::min(found.below, short_term[hop] - level);
    }
    return found;
}

// Between two programmes: a setting to change, or a flush as a seek makes.
struct Change {
    const char* key = nullptr;  // none: a flush
    int64_t value = 0;
};

class ComponentOutputLevelSequence : public ComponentTest {
protected:
    void SetUp() override
    {
        if (!loudness_meter_available()) GTEST_SKIP() << "no loudness meter in this build";
    }

    // The programmes one after another, with `changes` before all but the first.
    Playback played(const Settings& settings, const std::vector<Frames>& programmes,
                    const std::vector<Change>& changes = {})
    {
        host::Codec codec = started(settings);
        Playback playback;
        for (size_t i = 0; i < programmes.size(); ++i) {
            if (i > 0 && i - 1 < changes.size()) apply(codec, changes[i - 1]);
            const Playback part = play(codec, programmes[i]);
            playback.pcm.insert(playback.pcm.end(), part.pcm.begin(), part.pcm.end());
            playback.format = part.format;
        }
        return playback;
    }

    static void apply(host::Codec& codec, const Change& change)
    {
        if (change.key != nullptr) {
            EXPECT_TRUE(codec.set(change.key, change.value));
            return;
        }
        C2WorkList flushed;
        EXPECT_EQ(codec.component().flush_sm(C2Component::FLUSH_COMPONENT, &flushed), C2_OK);
    }
};

// The seeds of the programmes; others were kept aside to check the tuning on.
constexpr uint64_t kSeed = 3;

TEST_F(ComponentOutputLevelSequence, AProgrammeAfterAnyOtherComesOutAtTheLevel)
{
    const size_t kMinute = seconds(60);
    const Frames speech_at_level = speech(2, kMinute, kSeed).at(kLevel);
    const Frames music = shared_music(2, kMinute, kSeed).at(kLevel);
    const Frames film_at_level = film(2, kMinute, kSeed).at(kLevel);
    const Frames loud_advert = independent_music(2, seconds(30), kSeed).at(-12);
    const Frames quiet_film = film(2, kMinute, kSeed + 1).at(-31);
    const Change gain_off{kDialogueGain, 0};
    const Change flush{};
    struct Case {
        const char* name;
        Settings settings;
        std::vector<Frames> programmes;
        std::vector<Change> changes;
        // The chain is another after the change, and so is its loudness for 10 s from this many
        // seconds on; the last 25 s are measured in every case.
        std::optional<double> settled_after;
    };
    std::vector<Case> cases = {
        {"music after speech at gain 9", {{kDialogueGain, 9}}, {speech_at_level, music}, {}, {}},
        {"speech at gain 9, then 0",
         {{kDialogueGain, 9}},
         {speech_at_level, speech_at_level},
         {gain_off},
         2},
        {"quiet film after a loud advert", {}, {loud_advert, quiet_film}, {}, {}},
        {"music after a flush in speech at gain 9",
         {{kDialogueGain, 9}},
         {speech_at_level, music},
         {flush},
         {}},
        // The cut that the speech needed must give way to the advert within seconds.
        {"a loud advert straight after speech at gain 9",
         {{kDialogueGain, 9}},
         {speech_at_level, loud_advert},
         {},
         {}},
    };
    for (unsigned profile = 0; profile < kProfiles; ++profile) {
        cases.push_back({"film and an advert after speech at gain 9",
                         {{kDialogueGain, 9}, {kProfileIndex, profile}},
                         {speech_at_level, film_at_level, loud_advert},
                         {},
                         {}});
    }
    for (const Case& row : cases) {
        Settings settings = row.settings;
        settings.emplace_back(kOutputLevel, kLevel);
        const Playback playback = played(settings, row.programmes, row.changes);
        const double end = static_cast<double>(playback.pcm.size() / 2) / kRate;
        const double lufs = integrated_loudness(excerpt(playback, end - 25));
        EXPECT_NEAR(lufs, kLevel, 2)
            << row.name << ", last 25 s, " << testing::PrintToString(row.settings);
        if (!row.settled_after) continue;
        const double change = static_cast<double>(row.programmes[0].size() * kSliceLength) / kRate;
        const double soon = integrated_loudness(
            excerpt(playback, change + *row.settled_after, change + *row.settled_after + 10));
        EXPECT_NEAR(soon, kLevel, 2)
            << row.name << ", from " << *row.settled_after << " s after the change";
    }
}

TEST_F(ComponentOutputLevelSequence, AChangeOfProgrammeIsMetWithinSeconds)
{
    const double kPart = 30;  // s
    const Frames quiet = film(2, seconds(kPart), kSeed).at(-31);
    const Frames loud = independent_music(2, seconds(kPart), kSeed).at(-12);
    for (unsigned profile = 0; profile < kProfiles; ++profile) {
        const Settings settings{{kProfileIndex, profile}, {kOutputLevel, kLevel}};
        const Playback rising = played(settings, {quiet, loud});
        const Playback falling = played(settings, {loud, quiet});
        const Excursion start_quiet = excursion(rising, 5, kPart, kLevel);
        const Excursion start_loud = excursion(falling, 5, kPart, kLevel);
        const Excursion after_rise = excursion(rising, kPart + 6, 2 * kPart, kLevel);
        const double after_fall = integrated_loudness(excerpt(falling, kPart));
        // Short-term figures from 5 s after a start and 6 s after a change to louder, and the
        // integrated loudness after a change to quieter.
        EXPECT_LE(start_quiet.above, 3) << "quiet start, profile " << profile;
        EXPECT_LE(start_loud.above, 3) << "loud start, profile " << profile;
        EXPECT_LE(after_rise.above, 2) << "quiet to loud, profile " << profile;
        EXPECT_GE(after_rise.below, -2) << "quiet to loud, profile " << profile;
        EXPECT_NEAR(after_fall, kLevel, 2) << "loud to quiet, profile " << profile;
    }
}

// The dialogue enhancer lifts speech by as much as 15 LU at gain 9, and the chain settles over the
// first seconds; the trim must meet it before the start blasts, and take all of it out.
TEST_F(ComponentOutputLevelSequence, SpeechAtAHighDialogueGainStartsWithoutABlast)
{
    for (const int channels : {2, 5}) {
        const Piece programme = speech(channels, seconds(30), kSeed);
        for (const int level : {-23, -17, -11}) {
            const Frames frames = programme.at(level);
            for (unsigned profile = 0; profile < kProfiles; ++profile) {
                const Playback playback =
                    played({{kDialogueGain, 9}, {kProfileIndex, profile}, {kOutputLevel, level}},
                           {frames});
                const Excursion start = excursion(playback, 5, -1, level);
                const double lufs = integrated_loudness(excerpt(playback, 10));
                EXPECT_LE(start.above, 3)
                    << channels << " channels, level " << level << ", profile " << profile;
                EXPECT_NEAR(lufs, level, 1.5)
                    << channels << " channels, level " << level << ", profile " << profile;
            }
        }
    }
}

// At -23 LUFS the leveler's target has room for 14.25 to 18.6 dB of cut, by the profile, and what
// more a cut takes comes off the samples. Slow speech at gain 9, whose boost comes on in steps of
// some 10 dB, asks more than that room at each step: cut only as far as the target went, its
// short-term loudness came out 3.04 LU above the level.
TEST_F(ComponentOutputLevelSequence, TakesTheCutThatTheTargetHasNoRoomForOffTheSamples)
{
    constexpr int kSlowRate = 32000;  // a programme made for 48 kHz plays slower
    Piece programme = speech(5, seconds(40), 12);
    programme.rate = kSlowRate;
    const Frames frames = programme.at(-20);
    for (unsigned profile = 0; profile < kProfiles; ++profile) {
        const Playback playback = played(
            {{kDialogueGain, 9}, {kProfileIndex, profile}, {kOutputLevel, kLevel}}, {frames});
        const std::vector<double> short_term =
            short_term_loudness(playback.channels(0, SIZE_MAX), kSlowRate);
        const auto from_5_s = short_term.begin() + 50;  // hops of 100 ms
        EXPECT_LE(*std::max_element(from_5_s, short_term.end()), kLevel + 3)
            << "profile " << profile;
    }
}

// A burst is cut on the samples from where its onset shows, in mid-slice. Cut through the leveler's
// target, from some way into the next slice, the crash of this film, mastered quietly and cut far
// for its dialogue's boost, came out more than 3 LU above the level short-term in one profile.
TEST_F(ComponentOutputLevelSequence, CutsABurstFromWhereItsOnsetShows)
{
    const Frames frames = film(2, seconds(40), 9).at(-31);
    for (unsigned profile = 0; profile < kProfiles; ++profile) {
        const Playback playback = played(
            {{kDialogueGain, 9}, {kProfileIndex, profile}, {kOutputLevel, kLevel}}, {frames});
        EXPECT_LE(excursion(playback, 5, -1, kLevel).above, 3) << "profile " << profile;
    }
}

// A flush forgets the programme before it, so the next one is learnt from its start, sooner than
// the change of programme would be found in it.
TEST_F(ComponentOutputLevelSequence, AFlushLearnsTheNextProgrammeSoonerThanPlayingOn)
{
    const Frames speech_at_level = speech(2, seconds(40), kSeed).at(kLevel);
    const Frames music = shared_music(2, seconds(20), kSeed).at(kLevel);
    const Settings settings{{kDialogueGain, 9}, {kOutputLevel, kLevel}};
    const double change = static_cast<double>(speech_at_level.size() * kSliceLength) / kRate;
    const auto soon = [&](const Playback& playback) {
        return integrated_loudness(excerpt(playback, change + 2, change + 12));
    };
    const double played_on = soon(played(settings, {speech_at_level, music}));
    const double flushed = soon(played(settings, {speech_at_level, music}, {Change{}}));
    EXPECT_GT(flushed, played_on + 1);
}

class ComponentOutputLevelWideRange : public ComponentOutputLevelSequence,
                                      public testing::WithParamInterface<const char*> {};

TEST_P(ComponentOutputLevelWideRange, KeepsTheProgrammesDynamics)
{
    if (kSanitized && std::string(GetParam()) != "speaker") GTEST_SKIP() << "release builds only";
    device.set(GetParam());
    const size_t kLength = seconds(40);
    // Loudness ranges of 20 LU, and of 23-24 LU as in music mastered for the home; mastered
    // quietly too, which the leveler brings up from a quiet start that the trim must not wait on.
    for (const double louder : {0.0, 3.5}) {
        for (const int channels : {2, 5}) {
            const Piece music = wide_range_music(channels, kLength, kSeed, louder);
            for (const int master : {-20, -31}) {
                const Frames frames = music.at(master);
                for (const int level : {-23, -17, -11}) {
                    for (unsigned profile = 0; profile < kProfiles; ++profile) {
                        const Playback playback =
                            played({{kProfileIndex, profile}, {kOutputLevel, level}}, {frames});
                        const double lufs = integrated_loudness(excerpt(playback, 10));
                        // The first loud passage, once faded in, which the quiet one before it must
                        // not lift.
                        const double first_loud = integrated_loudness(
                            excerpt(playback, kFirstPassage + 1, kFirstPassage + 6));
                        const testing::Message name =
                            testing::Message()
                            << channels << " channels, " << louder << " dB louder, mastered at "
                            << master << ", level " << level << ", profile " << profile;
                        EXPECT_NEAR(lufs, level, 1.5) << name;
                        EXPECT_LE(first_loud, level + 2) << name;
                    }
                }
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Endpoints, ComponentOutputLevelWideRange,
                         testing::Values("speaker", "headphone"));

}  // namespace
