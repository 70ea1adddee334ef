// The stream writer's working record of one frame, and the stages that fill and write it.
#pragma once

#include <array>
#include <vector>

#include "tests/support/bit_string.h"
#include "tests/support/stream/stream_writer.h"

namespace test::stream {

// The coupling channel is kept behind the coded channels.
inline constexpr int kCouplingChannel = kMaxFullChannels + 1;
inline constexpr int kLfeBins = 7;
inline constexpr int kAllocationBands = 50;
inline constexpr int kDefaultFastGain = 4;

// From `begin` up to, not including, `end`.
struct Range {
    int begin = 0;
    int end = 0;
};

// One channel of one block.
struct CodedChannel {
    Range bins;
    // To be sent; the mantissa stage replaces them by what the receiver gets.
    Spectrum values{};
    std::array<int, kBlockLength> exponents{};
    std::array<int, kAllocationBands> mask{};
    std::array<int, kBlockLength> baps{};
};

// The band gains of one channel, for coupling or spectral extension.
struct Coordinates {
    int master = 0;
    std::vector<int> codes;  // exponent and mantissa side by side, or ecplamp
    std::vector<double> gains;
};

struct CodedBlock {
    ExponentStrategy strategy = ExponentStrategy::reuse;
    bool coupled = false;
    bool new_coupling = false;  // the first block, or coupling starts or stops here
    int rematrix_bands = 0;
    std::array<CodedChannel, kCouplingChannel + 1> channels;
    std::array<Coordinates, kMaxFullChannels> coupling;
    BitSet inverted_bands = 0;  // the phase flags
    std::array<Coordinates, kMaxFullChannels> extension;

    bool new_exponents() const { return strategy != ExponentStrategy::reuse; }
};

// Sub-bands, grouped into bands by a band structure.
struct BandLayout {
    Range subbands;
    BitSet merged = 0;
    Range bins;
    std::vector<Range> bands;  // in bins
};

struct CodedFrame {
    const StreamConfig& config;
    std::vector<CodedBlock> blocks{};
    std::vector<Range> runs{};  // of blocks that share their exponents
    BandLayout coupling{};
    BandLayout extension{};
    int snr_offset = 0;

    bool is_coupled(const CodedBlock& block, int channel) const;
    bool is_extended(int channel) const;
    bool uses_aht(int channel) const;
    int first_coupled_channel() const;
    int fine_snr_offset(int channel) const;
    // The channels of a block in the order of their mantissas.
    std::vector<int> mantissa_order(const CodedBlock& block) const;
};

// frame_plan.cpp
CodedFrame plan_frame(const StreamConfig& config, const Spectra& coefficients);

// joint_coding.cpp: coupling, rematrixing and spectral extension.
void apply_joint_coding(CodedFrame& frame);
Spectra undo_joint_coding(const CodedFrame& frame);

// exponents.cpp
void choose_exponents(CodedFrame& frame);
void write_exponents(BitString& bits, const CodedBlock& block, int channel);

// bit_allocation.cpp
void compute_masks(CodedFrame& frame);
void allocate_bits(CodedFrame& frame, int snr_offset);
// The values that the coupling channel's leaks start from.
inline constexpr int kCplfleak = 2;
inline constexpr int kCplsleak = 3;

// mantissas.cpp
size_t count_mantissa_bits(const CodedFrame& frame);
void write_mantissas(BitString& bits, CodedFrame& frame, int block);

// aht_mantissas.cpp: returns the six blocks' values as the receiver gets them.
PerBlock<Spectrum> write_aht_mantissas(BitString& bits, const CodedFrame& frame, int channel);

// header_syntax.cpp
void write_header(BitString& bits, const StreamConfig& config, bool starts_six_blocks);

// block_syntax.cpp
void write_audio_frame(BitString& bits, const CodedFrame& frame);
// Ends with the block's skip field.
void write_side_information(BitString& bits, const CodedFrame& frame, int block);

// emdf_placement.cpp
StreamConfig with_room_for_container(StreamConfig config);
void insert_signed_container(Frame& frame, const StreamConfig& config);

// A flag, and the code if there is one.
inline void put_optional(BitString& bits, const OptionalCode& code, size_t width)
{
    if (bits.flag(code.has_value())) bits.put(*code, width);
}

}  // namespace test::stream
