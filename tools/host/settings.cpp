/*
 * Turns the component's own description of its parameters into help text and refusals, and hands
 * the user's pairs of key and value to it. The list of settings is asked from the component and
 * filtered by prefix, so help, refusals and lookups agree on what exists. A small fixed table adds
 * only the wording and tells which settings steer post-processing. Applying needs a codec and
 * stops at the first pair that fails, while the notes are worked out from the parsed options
 * alone.
 */
#include "tools/host/settings.h"

#include <algorithm>
#include <limits>
#include <stdexcept>
#include <string_view>

namespace host {
namespace {

// The component reads only its own parameters. It declares the Codec2 ones beside them or
// publishes them, and setting those would change nothing.
constexpr std::string_view kSettingPrefix = "korva.";
constexpr std::string_view kActiveDevice = "korva.active-device";

struct Meaning {
    std::string_view key;
    std::string_view text;
    // The post-processor is all that it steers, so it changes nothing where there is none.
    bool steersPostProcessing = true;
};

// A setting without an entry here can still be set: describeSettings then prints it without a
// second line, and settingNotes passes over it.
constexpr Meaning kMeanings[] = {
    {"korva.jov-state", "post-processing off or on"},
    {"korva.profile-index", "the tuning: dynamic, movie, music or voice; 4 changes nothing"},
    {kActiveDevice, "a mask of output devices, which changes nothing here: --device sets one",
     false},
    {"korva.output-level", "the loudness in LUFS that comes out"},
    {"korva.dialog-enhancement-gain", "how far dialogue is lifted, from not at all to the most"},
};

// HDMI and Miracast output is not post-processed beyond the limiter.
bool isPostProcessed(const std::string& device)
{
    return device != "hdmi" && device != "miracast";
}

// The pointer goes into the static table, so it stays valid. Null means that the key has no entry,
// and both callers test for it.
const Meaning* meaningOf(std::string_view key)
{
    const auto* found = std::ranges::find(kMeanings, key, &Meaning::key);
    return found == std::end(kMeanings) ? nullptr : found;
}

std::string valuesOf(const C2ParamDescriptor& parameter)
{
    const C2FieldSupportedValues& supported = parameter.supported;
    // Its one field is a mask of 32 bits.
    if (parameter.name == kActiveDevice) return "0 to 0xFFFFFFFF";
    // The list is sorted and joined for reading: {4, 0, 2} becomes "0, 2 or 4". The test for i ==
    // 0 comes first, so a single value gets no " or " before it.
    if (!supported.list.empty()) {
        std::vector<int64_t> values = supported.list;
        std::ranges::sort(values);
        std::string text;
        for (size_t i = 0; i < values.size(); ++i) {
            text += (i == 0                   ? ""
                     : i + 1 == values.size() ? " or "
                                              : ", ") +
                    std::to_string(values[i]);
        }
        return text;
    }
    // The full range of int64_t is taken as no limit, rather than printed as two huge numbers.
    if (supported.min == std::numeric_limits<int64_t>::min() &&
        supported.max == std::numeric_limits<int64_t>::max())
        return "any value";
    return std::to_string(supported.min) + " to " + std::to_string(supported.max);
}

std::vector<C2ParamDescriptor> settingsOf(const Codec& codec)
{
    std::vector<C2ParamDescriptor> settings;
    for (const C2ParamDescriptor& parameter : codec.component().intf()->querySupportedParams_nb()) {
        if (parameter.name.starts_with(kSettingPrefix)) settings.push_back(parameter);
    }
    return settings;
}

std::string settingList(const Codec& codec)
{
    std::string list;
    for (const C2ParamDescriptor& setting : settingsOf(codec))
        list += (list.empty() ? "" : ", ") + setting.name + " (" + valuesOf(setting) + ")";
    return list;
}

}  // namespace

std::string describeSettings(const Codec& codec)
{
    std::string text = "Settings of the component, for --set KEY=VALUE:\n";
    for (const C2ParamDescriptor& setting : settingsOf(codec)) {
        text += "  " + setting.name + " (" + valuesOf(setting) + ")\n";
        if (const Meaning* meaning = meaningOf(setting.name))
            text += "        " + std::string(meaning->text) + "\n";
    }
    return text + "On HDMI the output is not post-processed, and none of them changes it.\n";
}

void applySettings(Codec& codec, const Options& options)
{
    // Pairs go in as they were given, so of two with the same key the later is set last. A throw
    // leaves the earlier pairs applied.
    for (const auto& [key, value] : options.parameters) {
        // Kept for the whole pass, since `setting` points into it and the refusal below still
        // reads it.
        const std::vector<C2ParamDescriptor> settings = settingsOf(codec);
        const auto setting = std::ranges::find(settings, key, &C2ParamDescriptor::name);
        if (setting == settings.end()) {
            throw std::invalid_argument(key + " is no setting of the component; --set takes " +
                                        settingList(codec));
        }
        if (!codec.set(key, value)) {
            throw std::invalid_argument("the component refuses " + key + "=" +
                                        std::to_string(value) + "; it takes " + valuesOf(*setting));
        }
    }
}

std::vector<std::string> settingNotes(const Options& options)
{
    std::vector<std::string> notes;
    std::string unprocessed;
    int unprocessedCount = 0;
    for (const auto& [key, value] : options.parameters) {
        const Meaning* meaning = meaningOf(key);
        if (meaning == nullptr) continue;
        // Tested first, so that on HDMI such a setting gets its own note and is not listed among
        // the unprocessed ones as well.
        if (!meaning->steersPostProcessing) {
            notes.push_back(key +
                            " changes nothing here: the configuration library knows the device "
                            "itself, and --device sets it");
        } else if (!isPostProcessed(options.device)) {
            unprocessed += (unprocessed.empty() ? "" : ", ") + key;
            ++unprocessedCount;
        }
    }
    // The keys share one note, and the count picks the verb: one key "changes nothing", two
    // "change nothing".
    if (!unprocessed.empty()) {
        const std::string endpoint = options.device == "hdmi" ? "HDMI" : "Miracast";
        notes.push_back("on " + endpoint + " the output is not post-processed, so " + unprocessed +
                        (unprocessedCount == 1 ? " changes" : " change") + " nothing");
    }
    return notes;
}

}  // namespace host
