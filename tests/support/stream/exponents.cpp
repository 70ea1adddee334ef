// Exponent extraction and differential coding (ATSC A/52, 7.1 and 8.2.7 to 8.2.10).
#include <algorithm>
#include <cmath>

#include "tests/support/stream/coded_frame.h"

namespace test::stream {
namespace {

constexpr int kLargestExponent = 24;
// The first exponent of a channel other than coupling is sent whole in 4 bits, which caps it at
// 15.
constexpr int kLargestAbsoluteExponent = 15;
constexpr int kLargestStep = 2;

// The bins of each transmitted exponent. Except in the coupling channel the first stands alone.
std::vector<Range> exponent_groups(const CodedBlock& block, int channel)
{
    const Range bins = block.channels[channel].bins;
    // The width doubles with each strategy step. A strategy of 0 would make the shift negative, so
    // the block must be one with new exponents, such as the first of a run.
    const int width = bins.end == kLfeBins ? 1 : 1 << (static_cast<int>(block.strategy) - 1);
    std::vector<Range> groups;
    int bin = bins.begin;
    if (channel != kCouplingChannel) groups.push_back({0, ++bin});
    for (; bin < bins.end; bin += width) groups.push_back({bin, std::min(bin + width, bins.end)});
    return groups;
}

void choose_for_run(CodedFrame& frame, Range run, int channel)
{
    const std::vector<Range> groups = exponent_groups(frame.blocks[run.begin], channel);
    std::vector<int> exponents;
    for (const Range group : groups) {
        // The floor of 2^-25 yields exponent 24 and keeps ilogb() away from zero when a group is
        // silent. A peak of 0.3 has ilogb -2 and so gets exponent 1; peaks of 0.5 and above get 0.
        double peak = std::ldexp(0.5, -kLargestExponent);
        for (int block = run.begin; block < run.end; ++block) {
            const Spectrum& values = frame.blocks[block].channels[channel].values;
            for (int bin = group.begin; bin < group.end; ++bin) {
                peak = std::max(peak, std::abs(values[bin]));
            }
        }
        exponents.push_back(std::max(0, -1 - std::ilogb(peak)));
    }
    if (channel != kCouplingChannel)
        exponents[0] = std::min(exponents[0], kLargestAbsoluteExponent);

    // Lowering an exponent only costs precision, so steep steps are cut from above.
    const int count = static_cast<int>(exponents.size());
    // This pass limits rises and the next one limits falls: 5, 9, 1 becomes 5, 7, 1 and then 5, 3,
    // 1. The second pass only lowers values to two above their successor, so it cannot bring back
    // a steep rise.
    for (int i = 1; i < count; ++i) {
        exponents[i] = std::min(exponents[i], exponents[i - 1] + kLargestStep);
    }
    for (int i = count - 2; i >= 0; --i) {
        exponents[i] = std::min(exponents[i], exponents[i + 1] + kLargestStep);
    }

    for (int block = run.begin; block < run.end; ++block) {
        const auto bins = frame.blocks[block].channels[channel].exponents.begin();
        for (int i = 0; i < count; ++i) {
            std::fill(bins + groups[i].begin, bins + groups[i].end, exponents[i]);
        }
    }
}

}  // namespace

void choose_exponents(CodedFrame& frame)
{
    for (const Range run : frame.runs) {
        for (const int channel : frame.mantissa_order(frame.blocks[run.begin])) {
            choose_for_run(frame, run, channel);
        }
    }
}

void write_exponents(BitString& bits, const CodedBlock& block, int channel)
{
    const CodedChannel& coded = block.channels[channel];
    std::vector<int> sequence;
    // The coupling reference is sent halved, so it has to be even. An exponent of 7 gives
    // reference 6, sent as 3, and the first step makes up the missing 1.
    if (channel == kCouplingChannel) sequence.push_back(coded.exponents[coded.bins.begin] & ~1);
    for (const Range group : exponent_groups(block, channel)) {
        sequence.push_back(coded.exponents[group.begin]);
    }
    while (sequence.size() % 3 != 1) sequence.push_back(sequence.back());

    bits.put(channel == kCouplingChannel ? sequence[0] / 2 : sequence[0], 4);
    const auto step = [&](size_t i) { return sequence[i] - sequence[i - 1] + kLargestStep; };
    // Three steps of 0 to 4 share 7 bits, at most 124; differences of +1, 0 and -2 give 25 * 3 + 5
    // * 2 + 0 = 85. This relies on neighbours differing by no more than 2, and on the padding,
    // whose repeated exponents code as no change and keep i + 2 in range.
    for (size_t i = 1; i < sequence.size(); i += 3) {
        bits.put(25 * step(i) + 5 * step(i + 1) + step(i + 2), 7);
    }
}

}  // namespace test::stream
