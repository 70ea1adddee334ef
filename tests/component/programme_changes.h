// Programmes of our own that test how the output level meets a programme's dynamics and a change
// of programme: music of a wide loudness range, and programmes played one after another.
#pragma once

#include <vector>

#include "tests/component/programmes.h"

namespace test {

// Music whose passages take turns, loud and 20 dB quieter, with a fade of 1 s into each, so that
// its loudness range (EBU Tech 3342) is over 20 LU. The first passage is quiet and
// kFirstPassage long; the others last 6 to 12 s. Every other loud passage from the second on is
// `louder` dB louder still, which widens the range by as much: 3.5 dB make it 23-24 LU.
inline constexpr double kFirstPassage = 10;  // s
Piece wide_range_music(int channels, size_t length, uint64_t seed, double louder = 0);

// One programme after another, each as its frames.
Frames one_after_another(const std::vector<Frames>& programmes);

}  // namespace test
