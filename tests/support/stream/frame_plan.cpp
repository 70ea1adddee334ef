// Decides which blocks, channels and bins each coding tool covers.
#include <algorithm>
#include <bit>

#include "tests/support/stream/coded_frame.h"

namespace test::stream {
namespace {

// The default band structures of ETSI TS 102 366, annex E.
constexpr BitSet kMergedCouplingSubbands = 0b11'1110'1101'0000'0000;
constexpr BitSet kMergedEnhancedSubbands = 0b11'1011'1010'1010'0000'0000;
// A set bit joins its sub-band to the one before it: bit 8 puts sub-bands 7 and 8 into one band.
constexpr BitSet kMergedExtensionSubbands = 0b1'0101'0101'0000'0000;
// Enhanced coupling cannot merge the sub-bands below this one.
constexpr int kFirstMergeableSubband = 9;

template <class FirstBin>
BandLayout band_layout(Range subbands, BitSet merged, FirstBin first_bin)
{
    // The braces fill the sub-bands, the merge flags, the bins from the first sub-band to the
    // last, and an empty list of bands.
    BandLayout layout{subbands, merged, {first_bin(subbands.begin), first_bin(subbands.end)}, {}};
    for (int subband = subbands.begin; subband < subbands.end; ++subband) {
        // The first sub-band opens a band even if its merge bit is set, since there is nothing to
        // join it to.
        if (layout.bands.empty() || !contains(merged, subband)) {
            layout.bands.push_back({first_bin(subband), 0});
        }
        layout.bands.back().end = first_bin(subband + 1);
    }
    return layout;
}

BandLayout extension_layout(const SpectralExtension& tool)
{
    // Both codes count single sub-bands at first and then every second one: spxbegf 5, 6 and 7
    // start at sub-bands 7, 9 and 11, and spxendf 2, 3 and 4 end at 7, 9 and 11.
    const Range subbands{tool.spxbegf < 6 ? tool.spxbegf + 2 : 2 * tool.spxbegf - 3,
                         tool.spxendf < 3 ? tool.spxendf + 5 : 2 * tool.spxendf + 3};
    return band_layout(subbands, tool.merged_subbands.value_or(kMergedExtensionSubbands),
                       [](int subband) { return 25 + 12 * subband; });
}

BandLayout coupling_layout(const Coupling& tool, const BandLayout& extension)
{
    // With extension in use, coupling ends exactly where the extension begins and tool.end is
    // ignored. For extension sub-band 7, at bin 109, ordinary coupling ends at its sub-band 6 (37
    // + 72) and enhanced coupling at its sub-band 10 (120 - 11).
    const bool is_extended = !extension.bands.empty();
    if (!tool.enhanced) {
        return band_layout({tool.begin, is_extended ? extension.subbands.begin - 1 : tool.end + 3},
                           tool.merged_subbands.value_or(kMergedCouplingSubbands),
                           [](int subband) { return 37 + 12 * subband; });
    }
    // The begin code has three slopes: 0 to 2 give sub-bands 0, 2 and 4, 3 to 12 give 5 to 14, and
    // 13 to 15 give 16, 18 and 20.
    const int begin = tool.begin < 3    ? 2 * tool.begin
                      : tool.begin < 13 ? tool.begin + 2
                                        : 2 * tool.begin - 10;
    return band_layout(
        {begin, is_extended ? extension.subbands.begin + 3 : tool.end + 7},
        tool.merged_subbands.value_or(kMergedEnhancedSubbands) & kAll << kFirstMergeableSubband,
        [](int subband) { return subband < 4 ? 13 + 6 * subband : 12 * subband - 11; });
}

// The bits of a frame's code say which of blocks 1..5 have new exponents; the longer a set
// lasts, the finer it is.
PerBlock<ExponentStrategy> strategies_of(int frmchexpstr)
{
    using enum ExponentStrategy;
    // Blocks are walked from last to first so that the length of a set is known when its start is
    // reached. Block 1 is bit 4 and block 5 is bit 0. With 0b01000, block 2 starts a set of four
    // blocks (d15) and block 0 one of two (d25). Blocks in between keep the default, which means
    // reuse.
    PerBlock<ExponentStrategy> strategies{};
    int run = 1;
    for (int block = kMaxBlocks - 1; block >= 0; --block, ++run) {
        if (block > 0 && !contains(frmchexpstr, kMaxBlocks - 1 - block)) continue;
        strategies[block] = run == 1 ? d45 : run <= 3 ? d25 : d15;
        run = 0;
    }
    return strategies;
}

Range coded_bins(const CodedFrame& frame, const CodedBlock& block, int channel)
{
    if (channel == frame.config.full_channels()) return {0, kLfeBins};
    // Coupling is tested before extension because a channel may use both, and its own bins then
    // stop at the lower of the two regions.
    if (frame.is_coupled(block, channel)) return {0, frame.coupling.bins.begin};
    if (frame.is_extended(channel)) return {0, frame.extension.bins.begin};
    return {0, 73 + 3 * frame.config.tools.chbwcod};
}

int count_rematrix_bands(const CodedFrame& frame, const CodedBlock& block)
{
    // A rematrix band counts if it starts below the first bin that is coupled or extended. A limit
    // of 37 leaves two bands, those starting at 13 and 25.
    const int limit = block.coupled                  ? frame.coupling.bins.begin
                      : frame.config.tools.extension ? frame.extension.bins.begin
                                                     : kBlockLength;
    return (limit > 13) + (limit > 25) + (limit > 37) + (limit > 61);
}

}  // namespace

CodedFrame plan_frame(const StreamConfig& config, const Spectra& coefficients)
{
    const CodingTools& tools = config.tools;
    CodedFrame frame{config};
    // The extension has to be laid out first, because coupling_layout() takes its upper end from
    // it.
    if (tools.extension) frame.extension = extension_layout(*tools.extension);
    if (tools.coupling) frame.coupling = coupling_layout(*tools.coupling, frame.extension);
    const auto strategies = tools.frmchexpstr ? strategies_of(*tools.frmchexpstr) : tools.exponents;

    frame.blocks.resize(config.blocks);
    for (int index = 0; index < config.blocks; ++index) {
        CodedBlock& block = frame.blocks[index];
        block.coupled = tools.coupling && contains(tools.coupling->blocks, index);
        block.new_coupling = index == 0 || block.coupled != frame.blocks[index - 1].coupled;
        block.strategy = strategies[index];
        // Switching coupling on or off changes which bins a channel codes, so old exponents cannot
        // be reused there. It also gives block 0 new exponents in every case, so that runs is not
        // empty when its last entry is extended below.
        if (block.new_coupling && !block.new_exponents()) block.strategy = ExponentStrategy::d25;
        if (block.new_exponents()) frame.runs.push_back({index, index});
        ++frame.runs.back().end;

        if (config.acmod == 2) block.rematrix_bands = count_rematrix_bands(frame, block);
        if (block.coupled) block.channels[kCouplingChannel].bins = frame.coupling.bins;
        for (int channel = 0; channel < config.channels(); ++channel) {
            block.channels[channel].bins = coded_bins(frame, block, channel);
            block.channels[channel].values = coefficients.at(index).at(channel);
        }
    }
    return frame;
}

bool CodedFrame::is_coupled(const CodedBlock& block, int channel) const
{
    // block.coupled is set only when the coupling tool is configured, which makes the dereference
    // on the next line valid.
    return block.coupled && channel < config.full_channels() &&
           contains(config.tools.coupling->channels, channel);
}

bool CodedFrame::is_extended(int channel) const
{
    return config.tools.extension && channel < config.full_channels() &&
           contains(config.tools.extension->channels, channel);
}

bool CodedFrame::uses_aht(int channel) const
{
    const auto& aht = config.tools.aht;
    // The transform spans all six blocks, so they must share a single set of exponents. The answer
    // depends on runs and is therefore meaningful only after plan_frame() has filled them.
    if (!aht || config.blocks != kMaxBlocks || runs.size() != 1) return false;
    return channel == kCouplingChannel ? aht->coupling_channel : contains(aht->channels, channel);
}

int CodedFrame::first_coupled_channel() const
{
    return std::countr_zero(config.tools.coupling->channels);
}

// Where every channel has its own offset they differ, so that a reader cannot mix them up unseen.
int CodedFrame::fine_snr_offset(int channel) const
{
    const bool per_channel = !config.is_eac3() || config.tools.snroffststr == 2;
    // An offset of 37 has a fine part of 5, which channel 2 lowers to 3; the result stops at 0.
    return std::max(0, snr_offset % 16 - (per_channel ? channel : 0));
}

std::vector<int> CodedFrame::mantissa_order(const CodedBlock& block) const
{
    std::vector<int> order;
    for (int channel = 0; channel < config.channels(); ++channel) {
        order.push_back(channel);
        // The coupling channel follows the first channel that uses it: with channels 1 and 2 of
        // three coupled, the order is 0, 1, coupling, 2.
        if (block.coupled && channel == first_coupled_channel()) order.push_back(kCouplingChannel);
    }
    return order;
}

}  // namespace test::stream
