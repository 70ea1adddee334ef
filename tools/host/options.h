// The host's command line.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace host {

struct Options {
    bool help = false;
    bool version = false;
    std::string input;
    std::string output;
    // "speaker", "headphone" or "hdmi", by --device or its property; anything else is no endpoint.
    std::string device = "speaker";
    std::vector<std::pair<std::string, std::string>> properties;
    std::vector<std::pair<std::string, int64_t>> parameters;
};

extern const char* const kUsage;

// Throws std::invalid_argument.
Options parseOptions(std::span<char* const> arguments);

}  // namespace host
