// Ready-made streams for demonstrations, benchmarks and fuzzing seeds.
#pragma once

#include <cstddef>
#include <functional>
#include <string_view>
#include <vector>

#include "tests/support/signals.h"

namespace test {

// Something like music at 48 kHz: a melody of decaying notes over noise that falls with frequency
// but fills the band. Every voice is different; the peak stays below 0.6.
Signal programme(size_t length, int voice);

// The same signal in parts, in memory that does not grow with the length.
class Programme {
public:
    Programme(size_t length, int voice);
    // The next `count` samples, or as many as remain.
    Signal next(size_t count);

private:
    Random notes_;
    Random hiss_;
    size_t length_;
    size_t note_length_;
    size_t position_ = 0;
    Signal note_;
    double rumble_ = 0;
};
// Voices first_voice, first_voice + 1, ...
Channels programme_channels(int count, size_t length, int first_voice = 0);

// "ac3-5.1", "eac3-2.0", "eac3-5.1", "eac3-7.1", "objects"
std::vector<std::string_view> stock_stream_kinds();

// 48 kHz, dialnorm 31, no dither, with frames filled to their bit rate. Coded channel i of the
// first substream plays voice i, except in "objects", which is the signed demo_scene(). Throws
// std::invalid_argument for an unknown kind.
Bytes stock_stream(std::string_view kind, double seconds);

// The same stream frame by frame, in memory that does not grow with its length.
using FrameTaker = std::function<void(const Bytes& frame)>;
void write_stock_stream(std::string_view kind, double seconds, const FrameTaker& take);

}  // namespace test
