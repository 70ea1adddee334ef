// Streams from other encoders, which cannot share a mistake with our own writer. They stay outside
// the repository, in the folder that ZEPDEC_STREAMS names: each as NAME.ac3, NAME.ec3 or NAME.eac3,
// beside the NAME.wav it was coded from or NAME.reference.wav, what an independent decoder made of
// it.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace test {

struct OutsideStreams {
    std::vector<std::filesystem::path> streams;  // in the order of their names
    // Why a test that needs them is skipped: the variable is not set.
    std::string skip;
    // Why it fails: the variable names no folder, or one that holds no stream.
    std::string problem;
};

OutsideStreams outside_streams();

// The file beside a stream: with_suffix("a/x.ac3", ".reference.wav") is "a/x.reference.wav".
std::filesystem::path with_suffix(const std::filesystem::path& stream, const char* suffix);

}  // namespace test
