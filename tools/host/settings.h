// The component's settings as the host's user meets them: their keys and values in --help and in
// a refusal, and a note where one changes nothing on the chosen endpoint.
#pragma once

#include <string>
#include <vector>

#include "tools/host/client/codec.h"
#include "tools/host/options.h"

namespace host {

// One line for each setting, with the values that the component takes.
std::string describeSettings(const Codec& codec);

// Throws std::invalid_argument for a key that is no setting and for a value that is refused.
void applySettings(Codec& codec, const Options& options);

// What the user is to know before the output is taken for what was asked: the settings that
// change nothing where they are given.
std::vector<std::string> settingNotes(const Options& options);

}  // namespace host
