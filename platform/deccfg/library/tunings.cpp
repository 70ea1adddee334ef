// These tunings are our own, made for no particular device. Levels are in 1/16 dB, amounts in
// sixteenths unless noted.
//
// A device tuning is three layers, later ones replacing codes of earlier ones: all off, the
// endpoint, the profile. An output level adds the levelling layers. The post-processor keeps a
// parameter until it is set again, so whatever a layer switches on must be switched off in the
// first.
#include "deccfg/library/tunings.h"

#include <vector>

namespace korva {
namespace {

struct Setting {
    const char* code;
    std::vector<int> values;
};
using Layer = std::vector<Setting>;

// clang-format off
const Layer kAllOff = {
    {"dom", {0, 0, 1}},  // no virtualizer
    {"ngon", {0}},       // surround decoder
    {"dsb", {0}},        // surround boost
    {"dhfm", {0}},       // height filter
    {"qvle", {0}},       // volume leveler
    {"qvme", {0}},       // volume modeler
    {"ieon", {0}},       // intelligent equalizer
    {"deon", {0}},       // dialogue enhancer
    {"ded", {0}},        // its ducking
    {"rvse", {0}},       // reverberation suppression
    {"geon", {0}},       // graphic equalizer
    {"ceon", {0}},       // complex equalizer
    {"aoon", {0}},       // audio optimizer
    {"poon", {0}},       // process optimizer
    {"beon", {0}},       // bass enhancer
    {"bexe", {0}},       // bass extraction
    {"bmde", {0}},       // bass multiband compressor
    {"vbm", {0}},        // virtual bass
    {"aron", {0}},       // regulator
    {"hpon", {0}},       // hearing protection
    {"mave", {0}}, {"mdee", {0}}, {"mdle", {0}}, {"miee", {0}}, {"msce", {0}}, {"mvbe", {0}},  // steering
};

// "dom" is a switch for the virtualizer, then 1 for headphones, then 1 for two loudspeakers. The
// mix matrices that may follow are each an output mode, a length and Q14 gains to left and right.
const Layer kSpeaker = {
    {"dom", {1, 0, 1,
             10, 12, 16384, 0, 0, 16384, 11583, 11583, 8192, 8192, 16384, 0, 0, 16384,
             11, 16, 16384, 0, 0, 16384, 11583, 11583, 8192, 8192, 16384, 0, 0, 16384, 16384, 0, 0, 16384}},
    {"svm", {2}},    // the advanced virtualizer
    {"dfsa", {10}},  // degrees: a tablet at arm's length
    {"avsb", {6}},   // no crosstalk cancellation below 300 Hz
    {"aron", {1}},
};

// Over kSpeaker.
const Layer kMonoSpeaker = {
    {"dom", {0, 0, 1}},
};

const Layer kHeadphone = {
    {"dom", {1, 1, 1}},
    {"hvm", {2}},  // the advanced virtualizer
    {"aron", {1}},
};

// Over the dynamic profile: the content analysis steers whichever features are on.
const Layer kSteering = {
    {"mave", {1}}, {"mdee", {1}}, {"mdle", {1}}, {"miee", {1}}, {"msce", {1}},
};

// No profile upmixes or boosts the surrounds, since both lift the bed over the dialogue, which the
// mix puts in the centre or the middle. Ahead of a virtualizer the surround decoder spreads the same
// ambience over several speakers without decorrelating it, and the virtualizer adds those copies up
// again in the two channels that come out: a bed of 5.1 noise rises 3.6 dB over the dialogue, one of
// stereo noise 3.5 dB. The surround boost lifts a bed that lies behind by all its amount, and over
// one that is all behind the virtualizer and the leveler already take up to 2 dB of the 3 that
// dialogue may lose, so 1.5 dB of boost is too much.
const Layer kProfiles[kProfileCount] = {
    // Dynamic
    {{"deon", {1}}, {"dea", {4}}},
    // Movie
    {{"deon", {1}}, {"dea", {2}}},
    // Music: a little warmth.
    {{"beon", {1}}, {"beb", {32}}, {"becf", {120}}, {"bew", {16}}},
    // Voice: clear, dry and without rumble.
    {{"deon", {1}}, {"dea", {10}}, {"ded", {8}}, {"rvse", {1}}, {"rvsa", {4}},
     {"geon", {1}}, {"gebs", {2, 50, 230, -96, 0}}},
};

// The leveler, the modeler and the intelligent equalizer each bring the programme to the out
// target, and the component sets that to 0 dB while it has no output level. They are therefore
// used only with one.
const Layer kLevelling = {
    {"qvle", {1}},
    // How loud the leveler takes a programme to be before it has heard it: between the -31 dB at
    // which the decoder puts dialogue and the -14 of loud mastering, so that it has as little to
    // learn either way, and quiet programmes stay within its 20 dB of boost at -11 LUFS.
    {"qvli", {-416}},
    {"vmb", {0}},  // no gain beyond the output level
    // The spectrum of a balanced programme.
    {"iebs", {8, 47, 141, 469, 1031, 3000, 7125, 13875, 19688,
              -240, -110, -50, -50, -30, -80, -200, -350}},
};

// Over kLevelling. "qvla" is 0 to 10; without "qvlc" nothing ends up quieter than it was decoded.
// Every profile levels fully, since a lower amount leaves loud programmes louder and quiet ones
// quieter than the level. The component adds "qvlo" to the output level to make the leveler's
// target, and trims that by how far what comes out lies from the level by ITU-R BS.1770. "qvlo" is
// where the leveler's measure of loudness and BS.1770 part on average, measured on speech, music and
// film of many kinds, in stereo and 5.1, through loudspeakers and headphones, so that the trim has
// least to do. In the dynamic profile the virtualizer's and the surround boost's following of the
// content would move the loudness with it, and the dialogue enhancer follows its own detector so
// that the leveler counts its boost: steered by the content analysis, as a dialogue gain has it,
// the boost comes on top of the level until the trim takes it out.
const Layer kProfileLevelling[kProfileCount] = {
    {{"qvla", {10}}, {"qvlc", {1}}, {"ieon", {1}}, {"iea", {4}}, {"mave", {0}}, {"mdee", {0}},
     {"dsb", {0}}, {"qvlo", {-29}}},                                             // Dynamic
    {{"qvla", {10}}, {"qvlc", {1}}, {"qvlo", {-44}}},                            // Movie
    {{"qvla", {10}}, {"qvlc", {1}}, {"ieon", {1}}, {"iea", {2}}, {"qvlo", {-6}}},  // Music
    {{"qvla", {10}}, {"qvlc", {1}}, {"qvlo", {26}}},                             // Voice
};
// clang-format on

void add(NuvParamCache& tuning, const Layer& layer)
{
    for (const auto& [code, values] : layer)
        tuning.set(nuvParamCode(code), values.data(), static_cast<int>(values.size()));
}

// The rest of "dom" stays, because the component switches it back on for surround music.
void switch_virtualizer_off(NuvParamCache& tuning)
{
    const std::span<const int> current = tuning.get(nuvParamCode("dom"))->values.span();
    Setting output{"dom", {current.begin(), current.end()}};
    output.values.front() = 0;
    add(tuning, {output});
}

}  // namespace

NuvParamCache off_tuning()
{
    NuvParamCache tuning;
    add(tuning, kAllOff);
    return tuning;
}

NuvParamCache device_tuning(Endpoint endpoint, Profile profile, bool has_output_level)
{
    NuvParamCache tuning = off_tuning();
    add(tuning, endpoint == Endpoint::headphone ? kHeadphone : kSpeaker);
    if (endpoint == Endpoint::mono_speaker) add(tuning, kMonoSpeaker);
    add(tuning, kProfiles[profile]);
    if (profile == kProfileDynamic) add(tuning, kSteering);
    if (profile == kProfileMusic) switch_virtualizer_off(tuning);
    if (has_output_level) {
        add(tuning, kLevelling);
        add(tuning, kProfileLevelling[profile]);
    }
    return tuning;
}

}  // namespace korva
