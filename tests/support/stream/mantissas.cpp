// Mantissa quantisation and grouping (ATSC A/52, 7.3).
#include <algorithm>
#include <cmath>

#include "tests/support/stream/coded_frame.h"

namespace test::stream {
namespace {

// One entry per bit allocation value, which indexes kQuantisers. A group's code must hold every
// combination of its digits: three mantissas of 3 levels make 27 codes, which fit in 5 bits, and
// two of 11 levels make 121, which fit in 7.
struct Quantiser {
    int bits;        // per code
    int levels = 0;  // of a symmetric quantiser; 0 for two's complement
    int group = 1;   // mantissas per code
};

// clang-format off
constexpr std::array<Quantiser, 16> kQuantisers{{
    {0}, {5, 3, 3}, {7, 5, 3}, {3, 7}, {7, 11, 2}, {4, 15},
    {5}, {6}, {7}, {8}, {9}, {10}, {11}, {12}, {14}, {16}}};
// clang-format on

// A code takes the place of its first mantissa and is completed as the others come.
struct OpenGroup {
    size_t position = 0;
    int code = 0;
    int weight = 0;  // of the next digit; 0 when the group is full
};

// Returns the mantissa as the receiver gets it.
double write_mantissa(BitString& bits, double mantissa, const Quantiser& quantiser,
                      OpenGroup& group)
{
    if (quantiser.bits == 0) return 0;
    if (quantiser.levels == 0) {
        const double steps = 1 << (quantiser.bits - 1);
        // The upper clamp is one step short because two's complement has no code for +1: at 5
        // bits, 1.0 rounds to 16, is held at 15 and comes back as 15/16, while -1.0 is exact.
        const double code = std::clamp(std::round(mantissa * steps), -steps, steps - 1);
        bits.put(static_cast<int>(code), quantiser.bits);
        return code / steps;
    }
    const int levels = quantiser.levels;
    // Cuts -1..1 into equal cells. With 3 levels, 0 falls into cell 1 and is returned as its
    // centre, 0; 1.0 would give cell 3 and is clamped to 2, returned as 2/3.
    const int digit = std::clamp(static_cast<int>((mantissa + 1) * levels / 2), 0, levels - 1);
    if (group.weight == 0) {
        group = {bits.size(), 0, 1};
        // The first digit weighs the most: groups of three with 3 levels use weights 9, 3 and 1,
        // and the next division leaves 0, which closes the group. With one mantissa per code the
        // weight is 1, so each mantissa opens a code of its own.
        for (int i = 1; i < quantiser.group; ++i) group.weight *= levels;
        bits.put(0, quantiser.bits);
    }
    group.code += digit * group.weight;
    group.weight /= levels;
    // The code is rewritten after every digit, so a group that is still short at the end of the
    // block is valid, its absent digits counting as 0.
    bits.set(group.position, group.code, quantiser.bits);
    return (2.0 * digit + 1) / levels - 1;
}

}  // namespace

// Has to agree bit for bit with what write_mantissas puts out, but leaves the frame's values
// alone. AHT mantissas are written to a scratch string just to be measured.
size_t count_mantissa_bits(const CodedFrame& frame)
{
    BitString aht_bits;
    size_t total = 0;
    for (const CodedBlock& block : frame.blocks) {
        std::array<int, kQuantisers.size()> counts{};
        for (const int channel : frame.mantissa_order(block)) {
            const CodedChannel& coded = block.channels[channel];
            if (!frame.uses_aht(channel)) {
                for (int bin = coded.bins.begin; bin < coded.bins.end; ++bin)
                    ++counts[coded.baps[bin]];
            } else if (block.new_exponents()) {
                write_aht_mantissas(aht_bits, frame, channel);
            }
        }
        for (size_t bap = 0; bap < counts.size(); ++bap) {
            const Quantiser& quantiser = kQuantisers[bap];
            // Rounds up to whole groups: 7 mantissas in groups of three take 3 codes. The counts
            // cover all the channels of a block because groups run on from one channel to the
            // next.
            total += (counts[bap] + quantiser.group - 1) / quantiser.group * quantiser.bits;
        }
    }
    return total + aht_bits.size();
}

void write_mantissas(BitString& bits, CodedFrame& frame, int block)
{
    // One open group per allocation value, shared by the channels and dropped at the end of the
    // block.
    std::array<OpenGroup, kQuantisers.size()> groups{};
    for (const int channel : frame.mantissa_order(frame.blocks[block])) {
        if (frame.uses_aht(channel)) {
            // The first block carries an AHT channel's mantissas for the whole frame, and the
            // values of all its blocks are replaced then.
            if (block > 0) continue;
            const PerBlock<Spectrum> received = write_aht_mantissas(bits, frame, channel);
            for (int i = 0; i < kMaxBlocks; ++i)
                frame.blocks[i].channels[channel].values = received[i];
            continue;
        }
        CodedChannel& coded = frame.blocks[block].channels[channel];
        for (int bin = coded.bins.begin; bin < coded.bins.end; ++bin) {
            const int bap = coded.baps[bin];
            // An exponent of 3 multiplies by 8 before quantising and divides by 8 after it, so the
            // stored values become what a receiver would decode.
            const double scale = 1 << coded.exponents[bin];
            coded.values[bin] =
                write_mantissa(bits, coded.values[bin] * scale, kQuantisers[bap], groups[bap]) /
                scale;
        }
    }
}

}  // namespace test::stream
