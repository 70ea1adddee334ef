// Film-like scenes of our own making: dialogue in the centre, or in the middle of stereo, over
// ambience, effects and a score that fill the rest of the room.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tests/component/programmes.h"

namespace test {

struct Scene {
    std::string name;
    Signal dialogue;
    Channels bed;  // coded order, as a Piece has it; in 5.1 the centre is left to the dialogue

    // The dialogue over the bed `below` LU under it (BS.1770), the bed turned upside down by
    // `sign` -1. Two such runs add to twice the dialogue and subtract to twice the bed.
    Piece mixed(double below, double sign) const;
};

// A street with effects round the room, the same street heard mostly from behind (in stereo, mostly
// from the sides), a score, and a crowd in the surrounds, in 2 or 5 channels. A seed gives other
// lines, sounds and music of the same kinds.
std::vector<Scene> film_scenes(int channels, size_t length, uint64_t seed);

}  // namespace test
