// The recordings that fetch-corpus has prepared. Failures are thrown as std::runtime_error.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/signals.h"

namespace train {

using test::Channels;
using test::Random;
using test::Signal;

// A 16-bit WAV file with a plain header, read on demand.
class Recording {
public:
    explicit Recording(std::filesystem::path path);

    double rate() const { return rate_; }
    size_t frames() const { return frames_; }
    // At most `count` frames.
    Channels read(size_t first, size_t count) const;

private:
    std::filesystem::path path_;
    uint32_t rate_ = 0;
    uint16_t channels_ = 0;
    size_t frames_ = 0;
};

// One speaker, or the music or the effects of one package.
using Source = std::vector<Recording>;

// The sources of one class, each as often as its share says.
using Pool = std::vector<Source>;

struct Corpus {
    // `use` is "train" or "held-out".
    Corpus(const std::filesystem::path& folder, const std::string& use);

    Pool speech;
    Pool music;
    Pool effects;
};

template <class T>
const T& pick(const std::vector<T>& items, Random& random)
{
    return items[random.next() % items.size()];
}

inline bool chance(double probability, Random& random)
{
    return random.uniform(0, 1) < probability;
}

}  // namespace train
