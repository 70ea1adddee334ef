// The wider check of the output level: programmes of many seeds, each through every profile, level
// and mastering, measured from outside by ITU-R BS.1770; other tests play a few of those seeds,
// each in a few settings. It reports figures and asserts nothing, and takes some 9 minutes on 14
// cores, so it is no part of the tests that CI runs: scripts/level-check runs it and sums it up.
#include <deccfg/dec_config.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "tests/component/component_rig.h"
#include "tests/component/programme_changes.h"
#include "tests/component/programmes.h"
#include "tests/support/loudness/loudness.h"

namespace {

using namespace test;

// Seeds 5 and 6 were tuned on; 7 and 8 were kept aside to check the tuning on, and 9 to 12 to
// check a later change on. The cut at a burst's onset was set on 5 to 12 and checked on 13 and 14,
// which no tuning had played. Once each hop was counted under the trims it came out with,
// the onset cut's level was set anew on 5 to 12 and checked on 13 and 14 and, in films alone, on
// 15 to 18; and once more when the cut came out on the samples from where the onset shows, checked
// on 13 to 26, in films alone on 15 to 18 and, at dialogue gain 0, on 1 to 4. The cut of a burst
// that goes on rising was shaped on films of seeds 18, where one rose, and 5 and 14, where cutting
// more took them too low, and checked on all the sets. The hold of a short-term window that climbs
// past the ceiling was shaped on wide-range music of seeds 20, where one climbed, and 12, where
// holding it sooner took it too low, and checked on all the sets and on 27 to 34, which no tuning
// had played. The ceiling's cut of half what it asks was shaped on films of seeds 28 and 30 and
// wider-range music of seed 27, where scenes rose faster than it cut, wide-range music of seed 28,
// where cutting all it asked took it too low, and speech of seeds 10 and 22, which a fast cut held
// by a young memory ducked at its start, and checked on all the sets and on 35 to 38. The rise
// that makes a hop a burst's first while a cut is in force was shaped on speech of seed 32 at
// dialogue gain 9 and 32 kHz, where the dialogue enhancer's boost came on in steps, and wide-range
// music of seed 38, which that rise under a lift took too low, and checked on all the sets, 39 to
// 42 among them, and on 43 to 46, which no tuning had played. Seeds 47 to 62 were played last,
// with no change after them.
constexpr uint64_t kFirstSeed = 5;
constexpr uint64_t kSeeds = 8;
constexpr double kLength = 40;  // s of the programme as made, at 48 kHz
constexpr double kMadeRate = 48000;
constexpr int kProfiles = korva::kProfileCount;

enum class Kind { speech, music, film, wide, wider };

struct Row {
    Kind kind;
    int dialogue_gain;
    const char* device;
    uint64_t seed;
    // A programme made at 48 kHz and encoded at 32 kHz plays half as long again and lower: speech
    // slows down, and a film's bursts last longer.
    int rate;
    int channels;
};

const char* name(Kind kind)
{
    switch (kind) {
        case Kind::speech: return "speech";
        case Kind::music: return "music";
        case Kind::film: return "film";
        case Kind::wide: return "wide";
        case Kind::wider: return "wider";
    }
    return "";
}

std::string row_name(const Row& row)
{
    return std::string(name(row.kind)) + "_gain" + std::to_string(row.dialogue_gain) + "_" +
           row.device + "_seed" + std::to_string(row.seed) + "_" + std::to_string(row.rate / 1000) +
           "kHz_" + std::to_string(row.channels) + "ch";
}

// Speech, music and films on both endpoints, at dialogue gain 0 and, where there is dialogue, 9;
// wide-range music on loudspeakers, flat and with its loud passages 3.5 dB louder still.
std::vector<Row> rows()
{
    struct Part {
        Kind kind;
        int dialogue_gain;
        const char* device;
    };
    const Part parts[] = {
        {Kind::speech, 0, "speaker"}, {Kind::music, 0, "speaker"},    {Kind::film, 0, "speaker"},
        {Kind::wide, 0, "speaker"},   {Kind::wider, 0, "speaker"},    {Kind::speech, 9, "speaker"},
        {Kind::film, 9, "speaker"},   {Kind::speech, 0, "headphone"}, {Kind::music, 0, "headphone"},
        {Kind::film, 0, "headphone"}, {Kind::speech, 9, "headphone"}, {Kind::film, 9, "headphone"},
    };
    std::vector<Row> all;
    for (uint64_t seed = kFirstSeed; seed < kFirstSeed + kSeeds; ++seed)
        for (const int rate : {48000, 32000})
            for (const int channels : {2, 5})
                for (const Part& part : parts)
                    all.push_back(
                        {part.kind, part.dialogue_gain, part.device, seed, rate, channels});
    return all;
}

Piece programme(const Row& row)
{
    const auto length = static_cast<size_t>(kLength * kMadeRate);
    Piece piece = [&] {
        switch (row.kind) {
            case Kind::speech: return speech(row.channels, length, row.seed);
            case Kind::music: return shared_music(row.channels, length, row.seed);
            case Kind::film: return film(row.channels, length, row.seed);
            case Kind::wide: return wide_range_music(row.channels, length, row.seed, 0);
            case Kind::wider: break;
        }
        return wide_range_music(row.channels, length, row.seed, 3.5);
    }();
    piece.rate = row.rate;
    return piece;
}

// The output from `from` to `to` seconds, played at `rate`.
Channels excerpt(const Playback& playback, double rate, double from, double to = -1)
{
    const auto sample = [&](double second) { return static_cast<size_t>(second * rate); };
    return playback.channels(sample(from), to < 0 ? SIZE_MAX : sample(to));
}

class DISABLED_OutputLevelCheck : public ComponentTest, public testing::WithParamInterface<Row> {
protected:
    void SetUp() override
    {
        if (!loudness_meter_available()) GTEST_SKIP() << "no loudness meter in this build";
    }
};

// One line a setting: the highest and lowest short-term loudness from 5 s on, and the integrated
// loudness from 10 s on, each in LU from the level.
TEST_P(DISABLED_OutputLevelCheck, Figures)
{
    const Row& row = GetParam();
    device.set(row.device);
    const Piece piece = programme(row);
    for (const int master : {-20, -31}) {
        const Frames frames = piece.at(master);
        for (const int level : {-23, -17, -11})
            for (int profile = 0; profile < kProfiles; ++profile) {
                Settings settings{{kProfileIndex, profile}, {kOutputLevel, level}};
                if (row.dialogue_gain != 0) settings.emplace_back(kDialogueGain, row.dialogue_gain);
                host::Codec codec = started(settings);
                const Playback playback = play(codec, frames);
                const std::vector<double> short_term =
                    short_term_loudness(excerpt(playback, row.rate, 0), row.rate);
                double above = -100;
                double below = 100;
                for (size_t hop = 50; hop < short_term.size(); ++hop) {
                    above = std::max(above, short_term[hop] - level);
                    below = std::min(below, short_term[hop] - level);
                }
                const double integrated =
                    integrated_loudness(excerpt(playback, row.rate, 10), row.rate) - level;
                std::printf("row %s master%d level%d profile%d above %.2f below %.2f integ %.2f\n",
                            row_name(row).c_str(), master, level, profile, above, below,
                            integrated);
            }
    }
}

INSTANTIATE_TEST_SUITE_P(Wider, DISABLED_OutputLevelCheck, testing::ValuesIn(rows()),
                         [](const testing::TestParamInfo<Row>& row) {
                             return row_name(row.param);
                         });

// After speech at dialogue gain 9, which the trim cuts some 15 dB, another programme in the same
// component at -23 LUFS: music, a film, or a loud advert mastered at -12. One line a profile: the
// integrated loudness over the first 10 s after the change and over the last 25 s, in LU from the
// level.
enum class Next { music, film, advert };

struct Sequence {
    Next next;
    uint64_t seed;
    int channels;
};

std::vector<Sequence> sequences()
{
    std::vector<Sequence> all;
    for (uint64_t seed = kFirstSeed; seed < kFirstSeed + kSeeds; ++seed)
        for (const int channels : {2, 5})
            for (const Next next : {Next::music, Next::film, Next::advert})
                all.push_back({next, seed, channels});
    return all;
}

std::string sequence_name(const Sequence& sequence)
{
    const char* names[] = {"music", "film", "advert"};
    return std::string(names[static_cast<int>(sequence.next)]) + "_seed" +
           std::to_string(sequence.seed) + "_" + std::to_string(sequence.channels) + "ch";
}

class DISABLED_OutputLevelCheckAfterACut : public ComponentTest,
                                           public testing::WithParamInterface<Sequence> {
protected:
    void SetUp() override
    {
        if (!loudness_meter_available()) GTEST_SKIP() << "no loudness meter in this build";
    }
};

TEST_P(DISABLED_OutputLevelCheckAfterACut, Figures)
{
    constexpr int kLevel = -23;
    const Sequence& sequence = GetParam();
    const auto minute = static_cast<size_t>(60 * kMadeRate);
    const Frames speaking = speech(sequence.channels, minute, sequence.seed).at(kLevel);
    const Frames next = [&] {
        switch (sequence.next) {
            case Next::music:
                return shared_music(sequence.channels, minute, sequence.seed).at(kLevel);
            case Next::film: return film(sequence.channels, minute, sequence.seed).at(kLevel);
            case Next::advert: break;
        }
        return independent_music(sequence.channels, minute, sequence.seed).at(-12);
    }();
    for (int profile = 0; profile < kProfiles; ++profile) {
        host::Codec codec =
            started({{kProfileIndex, profile}, {kOutputLevel, kLevel}, {kDialogueGain, 9}});
        play(codec, speaking);
        const Playback after = play(codec, next);
        const double first_ten =
            integrated_loudness(excerpt(after, kMadeRate, 0, 10), kMadeRate) - kLevel;
        const double last = integrated_loudness(excerpt(after, kMadeRate, 35), kMadeRate) - kLevel;
        std::printf("sequence %s profile%d first10 %.2f last25 %.2f\n",
                    sequence_name(sequence).c_str(), profile, first_ten, last);
    }
}

INSTANTIATE_TEST_SUITE_P(Wider, DISABLED_OutputLevelCheckAfterACut, testing::ValuesIn(sequences()),
                         [](const testing::TestParamInfo<Sequence>& sequence) {
                             return sequence_name(sequence.param);
                         });

}  // namespace
