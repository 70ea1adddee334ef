// A plain AC-3 and E-AC-3 encoder for making test streams. It shares only data tables with the
// decoder, and says what an ideal decoder makes of each frame.
//
//     StreamWriter writer({.acmod = 7, .lfe = true, .kbps = 640});
//     writer.config.tools.coupling = Coupling{};
//     const Bytes stream = joined(writer.write_all(pcm));
//
// Channels are in coded order: the fronts from left to right, the surrounds, the LFE.
#pragma once

#include <cstddef>
#include <span>
#include <vector>

#include "tests/support/bit_string.h"
#include "tests/support/signals.h"
#include "tests/support/stream/mdct.h"
#include "tests/support/stream/stream_config.h"

namespace test {

// Indexed by block, then by channel.
using Spectra = std::vector<std::vector<Spectrum>>;

struct Frame {
    Bytes bytes;
    // The coefficients after quantisation and all coding tools; without dither, extension noise,
    // dialogue normalisation and DRC.
    Spectra decoded;
    PerBlock<BitSet> short_blocks{};
    // Positions in bits from the sync word.
    PerBlock<size_t> skip_field_bit{};  // of the first byte, where a block has a skip field
    size_t audio_end_bit = 0;
    std::vector<BitRange> editable{};  // what a container's signature leaves out
};

using Frames = std::vector<Frame>;

class StreamWriter {
public:
    explicit StreamWriter(StreamConfig initial) : config(std::move(initial)) {}

    // These throw std::invalid_argument when the frame does not fit its bit rate.
    Frame write(const Spectra& coefficients);
    // Takes one frame's samples from `position` on. Beyond its end a signal is silent.
    Frame write(const Channels& pcm, size_t position);
    // As many frames as cover the signals.
    Frames write_all(const Channels& pcm);

    // May change between frames.
    StreamConfig config;

private:
    std::array<ForwardMdct, kMaxFullChannels + 1> transforms_{};
    int blocks_written_ = 0;
};

// The byte stream of one substream, or of several that take turns frame by frame.
Bytes joined(const Frames& frames);
Bytes interleaved(const std::vector<Frames>& substreams);

// What an ideal decoder plays, which is 256 samples later than the source.
Channels ideal_decode(const Frames& frames);

// Overwrites bits of a finished frame, such as a skip field, and renews its CRCs.
void patch(Bytes& frame, size_t bit, std::span<const uint8_t> data);
// Makes the CRC words fit the rest of the frame.
void renew_crcs(Bytes& frame);

}  // namespace test
