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

const Layer kSpeaker = {
    {"aron", {1}},
};

// Over kSpeaker.
const Layer kMonoSpeaker = {
    {"dom", {0, 0, 1}},
};

const Layer kHeadphone = {
    {"aron", {1}},
};

const Layer kProfiles[kProfileCount] = {
    // Dynamic
    {},
    // Movie
    {},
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
    return tuning;
}

}  // namespace korva
