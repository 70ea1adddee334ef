// Streams in which every channel plays a tone of its own, to see where each one ends up.
#pragma once

#include <vector>

#include "tests/support/measure.h"
#include "tests/support/stream/stream_writer.h"

namespace test {

inline constexpr int kToneCount = 12;
inline constexpr double kToneAmplitude = 0.1;
inline constexpr int kSliceLength = kMaxBlocks * kBlockLength;

inline const StreamConfig kStream5_1{.acmod = 7, .lfe = true, .kbps = 640};

StreamConfig dependent_stream(int chanmap, int acmod, bool lfe = false);

// Coded channel i plays tone first_tone + i. All tones are low enough for an LFE.
Frames tone_frames(const StreamConfig& config, int frame_count, int first_tone = 0);

// The gain of each tone in the last two whole slices of a signal.
std::vector<double> tone_gains(Samples signal);

// Of each channel, the one tone that it plays at the given gain; kSilent or kOtherSound if none.
inline constexpr int kSilent = -1;
inline constexpr int kOtherSound = -2;
std::vector<int> tones_of(const Channels& channels, double gain = 1);

// Flips a bit without renewing the CRCs.
void flip_bit(Frame& frame, size_t bit);

// A stream in the other 16-bit byte order.
Bytes byte_swapped(Bytes bytes);

}  // namespace test
