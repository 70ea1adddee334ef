// These tunings are our own, made for no particular device. Levels are in 1/16 dB, amounts in
// sixteenths unless noted.
//
// A device tuning is three layers, later ones replacing codes of earlier ones: all off, the
// endpoint, the profile. The post-processor keeps a parameter until it is set again, so whatever a
// layer switches on must be switched off in the first.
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

const Layer kProfiles[kProfileCount] = {
    // Dynamic
    {{"ngon", {1}}},
    // Movie
    {{"ngon", {1}}},
    // Music
    {},
    // Voice
    {},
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

NuvParamCache device_tuning(Endpoint endpoint, Profile profile)
{
    NuvParamCache tuning = off_tuning();
    add(tuning, endpoint == Endpoint::headphone ? kHeadphone : kSpeaker);
    if (endpoint == Endpoint::mono_speaker) add(tuning, kMonoSpeaker);
    add(tuning, kProfiles[profile]);
    if (profile == kProfileDynamic) add(tuning, kSteering);
    if (profile == kProfileMusic) switch_virtualizer_off(tuning);
    return tuning;
}

}  // namespace korva
