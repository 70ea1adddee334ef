// Programmes of our own making for the tuning tests, stereo and 5.1, mastered to a loudness by
// ITU-R BS.1770 as a mastering engineer would: gain, then a peak limit.
#pragma once

#include <cstdint>
#include <string>

#include "tests/support/signals.h"
#include "tests/support/stream/stream_writer.h"

namespace test {

// A programme. Coded order: L, R for stereo; L, C, R, Ls, Rs for 5.1, whose LFE stays silent.
struct Piece {
    std::string name;
    Channels coded;
    // Of the stream it is encoded to, in Hz. The samples are made for 48 kHz: at 32 kHz the
    // programme plays half as long again, and lower.
    int rate = 48000;

    int acmod() const { return coded.size() == 2 ? 2 : 7; }
    // In the order of the loudness meter.
    Channels played() const;
    double loudness() const;
    // Gained to `lufs`, peaks limited to -1 dBFS, and encoded.
    Frames at(double lufs) const;
    // Gained by `decibels`, with nothing else done: for runs that must differ only in their sign.
    Frames gained(double decibels) const;
};

// Channels of a programme: 2 or 5. A seed gives another piece of the same kind.
Piece speech(int channels, size_t length, uint64_t seed);
// Chords, bass and drums, each stem panned across the fronts as music is mixed, with its echo in
// the surrounds.
Piece shared_music(int channels, size_t length, uint64_t seed);
// A piece of its own in every channel.
Piece independent_music(int channels, size_t length, uint64_t seed);
// Speech in the centre over rumble, crashes and a music score that are at times louder than it.
Piece film(int channels, size_t length, uint64_t seed);

// Diffuse noise (in stereo all side, so that both signs look the same to every level meter inside),
// or music mixed round the centre.
enum class Bed { noise, music };
// Speech in the centre, or in the middle of stereo, over a bed `below` LU under it (BS.1770) that
// `sign` -1 turns upside down. The dialogue and the rest of two such runs are their half sum and
// half difference.
Piece dialogue_over(Bed bed, double below, int channels, size_t length, double sign);

}  // namespace test
