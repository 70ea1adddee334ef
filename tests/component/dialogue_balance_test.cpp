// Where every profile puts dialogue against the rest of the mix, measured from outside: each
// programme is played twice, the second time with everything but the dialogue turned upside down,
// so that half the sum is the dialogue and half the difference the rest, each measured by ITU-R
// BS.1770. The reference is the same mix with post-processing off, which keeps what was mastered.
#include <deccfg/dec_config.h>

#include <optional>
#include <string>

#include "tests/component/component_rig.h"
#include "tests/component/film_scenes.h"
#include "tests/component/long_runs.h"
#include "tests/component/programmes.h"
#include "tests/support/loudness/loudness.h"

namespace {

using namespace test;

// The leveler takes about 10 s to settle on a programme, and the measurement starts after it.
const size_t kLength = seconds(20);
const size_t kSettled = seconds(10);

// How far a profile may move dialogue against the rest from where the mix puts it.
constexpr double kLeeway = 3;  // dB

// On headphones the virtualizer takes more than that from the street in 5.1 in every profile, also
// in the music profile, which neither upmixes nor boosts the surrounds: up to 3.4 dB. Its crashes
// lie alike in all four channels round the dialogue, and the headphone virtualizer puts sound that
// lies alike in several channels 2.3 dB higher against the centre than the fold to stereo does.
constexpr double kLeewayOfAlikeChannels = 4;

struct Programme {
    std::string name;
    Frames upright;
    Frames flipped;
    double leeway = kLeeway;
};

// Both runs at the same gain, so that they differ in nothing but the sign of the rest.
Programme programme(const Piece& upright, const Piece& flipped)
{
    const double gain = -24 - upright.loudness();
    const std::string layout = upright.coded.size() == 2 ? " in stereo" : " in 5.1";
    return {upright.name + layout, upright.gained(gain), flipped.gained(gain)};
}

// Dialogue over diffuse noise and over music, and film scenes with their ambience and effects round
// the room. The tunings were checked on these, and on the scenes of seeds 2 and 3, which this set
// leaves out.
std::vector<Programme> programmes(const std::string& endpoint)
{
    std::vector<Programme> set;
    for (const int channels : {5, 2}) {
        for (const auto& [bed, below] : {std::pair{Bed::noise, 8.0}, {Bed::music, 5.0}}) {
            set.push_back(programme(dialogue_over(bed, below, channels, kLength, 1),
                                    dialogue_over(bed, below, channels, kLength, -1)));
            if (kSanitized) return set;
        }
        for (const Scene& scene : film_scenes(channels, kLength, 1)) {
            set.push_back(programme(scene.mixed(6, 1), scene.mixed(6, -1)));
        }
    }
    for (Programme& entry : set) {
        if (endpoint == "headphone" && entry.name == "street in 5.1") {
            entry.leeway = kLeewayOfAlikeChannels;
        }
    }
    return set;
}

class ComponentDialogueBalance : public ComponentTest,
                                 public testing::WithParamInterface<const char*> {
protected:
    void SetUp() override
    {
        if (!loudness_meter_available()) GTEST_SKIP() << "no loudness meter in this build";
        if (kSanitized && std::string(GetParam()) != "speaker")
            GTEST_SKIP() << "release builds only";
        device.set(GetParam());
    }

    // In dB, from the time the leveler has settled.
    double prominence(const Programme& programme, const Settings& settings)
    {
        const Channels upright = played(programme.upright, settings);
        const Channels flipped = played(programme.flipped, settings);
        Channels dialogue = upright;
        Channels rest = upright;
        for (size_t c = 0; c < upright.size(); ++c) {
            for (size_t i = 0; i < upright[c].size(); ++i) {
                dialogue[c][i] = (upright[c][i] + flipped[c][i]) / 2;
                rest[c][i] = (upright[c][i] - flipped[c][i]) / 2;
            }
        }
        return integrated_loudness(dialogue) - integrated_loudness(rest);
    }

private:
    Channels played(const Frames& frames, const Settings& settings)
    {
        host::Codec codec = started(settings);
        return play(codec, frames).channels(kSettled);
    }
};

struct Setting {
    const char* name;
    std::optional<int> dialogue_gain;
    int output_level = 0;
};

// A profile may widen the room and lift the surrounds, but not over the dialogue. With no dialogue
// gain set, the dynamic and voice profiles enhance dialogue by their tuning, so there only the
// dialogue's fall is bounded; at gain 0 no profile may move it either way.
TEST_P(ComponentDialogueBalance, EveryProfileKeepsDialogueWhereTheMixPutsIt)
{
    const std::vector<Setting> all{
        {"tuned", std::nullopt},
        {"tuned at output level -23", std::nullopt, -23},
        {"at dialogue gain 0", 0},
    };
    const std::vector<Setting> settings = kSanitized ? std::vector<Setting>{all.back()} : all;
    for (const Programme& entry : programmes(GetParam())) {
        const double mastered = prominence(entry, {{kJovState, 0}});
        for (unsigned profile = 0; profile < korva::kProfileCount; ++profile) {
            for (const Setting& setting : settings) {
                Settings chosen{{kProfileIndex, profile}};
                if (setting.dialogue_gain)
                    chosen.emplace_back(kDialogueGain, *setting.dialogue_gain);
                if (setting.output_level != 0)
                    chosen.emplace_back(kOutputLevel, setting.output_level);
                const double now = prominence(entry, chosen);
                const auto trace = [&] {
                    return testing::Message() << entry.name << ", " << GetParam() << ", profile "
                                              << profile << ", " << setting.name << ": " << now
                                              << " dB against " << mastered << " mastered";
                };
                EXPECT_GE(now, mastered - entry.leeway) << trace();
                if (setting.dialogue_gain) {
                    EXPECT_LE(now, mastered + kLeeway) << trace();
                }
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Endpoints, ComponentDialogueBalance,
                         testing::Values("speaker", "headphone"));

}  // namespace
