/*
 * Finds the recordings listed for one use and reads their samples on demand. Corpus goes through
 * corpus.txt and loads a folder for each matching line, which reads only the headers. A Recording
 * keeps its path and format but no open file, so it is cheap to copy, and read opens the file anew
 * at each call.
 */
#include "tools/train/corpus.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace train {
namespace {

namespace fs = std::filesystem;

// Filled straight from the first 44 bytes of the file, so the fields must stay in file order
// without padding, and the host must be little-endian as WAV is.
struct WavHeader {
    char riff_and_format[22];
    uint16_t channels;
    uint32_t rate;
    char sample_format[8];
    char data_tag[4];
    uint32_t data_bytes;
};
static_assert(sizeof(WavHeader) == 44);

Source load_source(const fs::path& folder)
{
    constexpr double kShortestSeconds = 0.05;
    std::vector<fs::path> paths(fs::directory_iterator(folder), {});
    // Directory order is unspecified, and pick chooses by index, so sorting is what lets a seed
    // find the same recordings again.
    std::sort(paths.begin(), paths.end());
    Source source;
    for (const fs::path& path : paths) {
        const Recording recording(path);
        if (static_cast<double>(recording.frames()) > kShortestSeconds * recording.rate()) {
            source.push_back(recording);
        }
    }
    if (source.empty()) throw std::runtime_error("no recordings in " + folder.string());
    return source;
}

}  // namespace

Recording::Recording(fs::path path) : path_(std::move(path))
{
    WavHeader header{};
    // The header starts zeroed, so a missing or too short file fails the tag check below.
    std::ifstream(path_, std::ios::binary).read(reinterpret_cast<char*>(&header), sizeof header);
    if (std::memcmp(header.data_tag, "data", 4) != 0 || header.channels == 0) {
        throw std::runtime_error("not a plain WAV file: " + path_.string());
    }
    rate_ = header.rate;
    channels_ = header.channels;
    // For example, 1764000 bytes in stereo are 882000 samples or 441000 frames.
    frames_ = header.data_bytes / sizeof(int16_t) / channels_;
}

Channels Recording::read(size_t first, size_t count) const
{
    // `first` must not exceed the number of frames, or the unsigned difference wraps around.
    count = std::min(count, frames_ - first);
    std::vector<int16_t> samples(count * channels_);
    std::ifstream file(path_, std::ios::binary);
    file.seekg(
        static_cast<std::streamoff>(sizeof(WavHeader) + first * channels_ * sizeof(int16_t)));
    file.read(reinterpret_cast<char*>(samples.data()),
              static_cast<std::streamsize>(samples.size() * sizeof(int16_t)));
    if (!file) throw std::runtime_error("cannot read " + path_.string());

    Channels audio(channels_, Signal(count));
    for (size_t channel = 0; channel < channels_; ++channel) {
        for (size_t i = 0; i < count; ++i) {
            // Maps -32768 to -1 and 32767 to just below 1.
            audio[channel][i] = static_cast<float>(samples[i * channels_ + channel]) / 32768;
        }
    }
    return audio;
}

Corpus::Corpus(const fs::path& folder, const std::string& use)
{
    std::ifstream list(folder / "corpus.txt");
    for (std::string line; std::getline(list, line);) {
        std::istringstream fields(line);
        std::string kind, line_use, name;
        size_t share = 0;
        if (!(fields >> kind >> line_use >> share >> name) || line_use != use) continue;
        // Any kind other than speech and music counts as effects.
        Pool& pool = kind == "speech" ? speech : kind == "music" ? music : effects;
        // Repeating a source weights the even choice of pick: shares of 3 and 1 are drawn 75% and
        // 25% of the time.
        pool.insert(pool.end(), share, load_source(folder / "wav" / name));
    }
    // A list that cannot be opened yields no lines and ends here too.
    if (speech.empty() || music.empty() || effects.empty()) {
        throw std::runtime_error("no corpus in " + folder.string() + "; run fetch-corpus");
    }
}

}  // namespace train
