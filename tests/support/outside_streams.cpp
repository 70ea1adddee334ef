/*
 * Looks up the stream folder in the environment and lists what it holds, keeping an unset
 * variable, which skips a test, apart from a wrong one, which fails it.
 */
#include "tests/support/outside_streams.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <string_view>

namespace test {

namespace fs = std::filesystem;

OutsideStreams outside_streams()
{
    OutsideStreams outside;
    const char* folder = std::getenv("ZEPDEC_STREAMS");
    std::error_code error;
    if (folder == nullptr) {
        outside.skip = "ZEPDEC_STREAMS is not set";
        return outside;
    }
    if (!fs::is_directory(folder, error)) {
        outside.problem = "ZEPDEC_STREAMS names " + std::string(folder) + ", which is no folder";
        return outside;
    }

    constexpr std::array<std::string_view, 3> kExtensions{".ac3", ".ec3", ".eac3"};
    // With the error code a folder that cannot be opened does not throw; it looks empty and ends
    // in the problem below.
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
        if (std::ranges::count(kExtensions, entry.path().extension().string()) != 0)
            outside.streams.push_back(entry.path());
    }
    // Directory iteration has no fixed order.
    std::ranges::sort(outside.streams);
    if (outside.streams.empty()) {
        outside.problem = "ZEPDEC_STREAMS names " + std::string(folder) +
                          ", which holds no NAME.ac3, NAME.ec3 or NAME.eac3";
    }
    return outside;
}

fs::path with_suffix(const fs::path& stream, const char* suffix)
{
    // Only the last extension goes: x.y.ec3 becomes x.y.reference.wav.
    return fs::path(stream).replace_extension() += suffix;
}

}  // namespace test
