// Test signals. Everything random is seeded and the same on every target.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace test {

using Signal = std::vector<float>;
using Channels = std::vector<Signal>;
using Bytes = std::vector<uint8_t>;

class Random {
public:
    explicit Random(uint64_t seed) : state_(seed) {}

    uint32_t next();
    // low..high, both included.
    int between(int low, int high);
    double uniform(double low, double high);

private:
    uint64_t state_;
};

// amplitude * sin(2 pi * hertz * t + phase).
Signal tone(size_t length, double hertz, double amplitude, double rate = 48000, double phase = 0);
// White, uniform in -peak..peak.
Signal noise(size_t length, double peak, uint64_t seed = 1);
// Something like speech: syllables of 120 ms with pauses, each a few tones from 300 to 5500 Hz.
Signal babble(size_t length, double amplitude, double rate = 48000);
Signal impulse(size_t length, size_t position, double height = 1);
Signal scaled(Signal signal, double gain);
// Three poles near 1.2 kHz at 48 kHz.
Signal low_passed(Signal signal);
// As long as `a`.
Signal mixed(Signal a, const Signal& b);

// A copy with 1 to `most` random bits flipped.
Bytes with_flipped_bits(Bytes bytes, int most, Random& random);

// Random bytes with a sync word and a header of random values every 256 bytes, so that the frames
// which they claim to start come through a search for sync words.
Bytes junk_with_false_headers(size_t length, Random& random);

}  // namespace test
