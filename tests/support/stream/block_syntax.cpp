// audfrm() of E-AC-3, and audblk() of both formats up to the mantissas.
#include <algorithm>

#include "tests/support/stream/coded_frame.h"

namespace test::stream {
namespace {

// The elements that E-AC-3 can leave out of all blocks of a frame. AC-3 always has them.
struct BlockElements {
    bool blksw = true;
    bool dithflag = true;
    bool allocation_codes = true;
    bool fast_gains = true;
    bool deltas = true;
    bool skip_fields = true;
};

// Deltas of the coupling channel alone are enough to need the element.
bool has_deltas(const CodingTools& tools)
{
    return !tools.deltas.empty() || (tools.coupling && !tools.coupling->deltas.empty());
}

// For E-AC-3, an element is needed only where the configuration departs from a default
// CodingTools. The frame header and every BlockWriter derive their choice here, so what the header
// announces and what the blocks contain agree.
BlockElements elements_of(const StreamConfig& config)
{
    if (!config.is_eac3()) return {};
    const CodingTools& tools = config.tools;
    const CodingTools plain;
    return {.blksw = tools.short_blocks != plain.short_blocks,
            .dithflag = !tools.dither,
            .allocation_codes = tools.allocation != plain.allocation,
            .fast_gains = tools.fgaincod != plain.fgaincod,
            .deltas = has_deltas(tools),
            .skip_fields = config.skip_fields != PerBlock<Bytes>{}};
}

void write_block_strategies(BitString& bits, const StreamConfig& config, const CodedBlock& block)
{
    // The coupling channel, if there is one, comes first and counts as 1 in the sum. Two coupled
    // channels thus take three codes. The LFE channel is not among them, as it has a single flag
    // elsewhere.
    for (int i = 0; i < block.coupled + config.full_channels(); ++i) {
        bits.put(static_cast<int>(block.strategy), 2);
    }
}

// Sends for all blocks at once what AC-3 spreads over its blocks: coupling in use, exponent
// strategies and the LFE flags. The BlockWriter leaves them out of E-AC-3 blocks for that reason.
void write_frame_strategies(BitString& bits, const CodedFrame& frame)
{
    const StreamConfig& config = frame.config;
    const int channels = config.full_channels();
    if (config.acmod > 1) {
        // Block 0 always states whether it is coupled. A later block does so only after a set flag
        // for a new strategy.
        bits.flag(frame.blocks[0].coupled);
        for (int index = 1; index < config.blocks; ++index) {
            const CodedBlock& block = frame.blocks[index];
            if (bits.flag(block.new_coupling)) bits.flag(block.coupled);
        }
    }
    if (config.tools.frmchexpstr) {
        // With one code per channel for the whole frame, the coupling channel needs its code as
        // soon as a single block is coupled.
        const bool coupled = std::ranges::any_of(frame.blocks, &CodedBlock::coupled);
        for (int i = 0; i < coupled + channels; ++i) bits.put(*config.tools.frmchexpstr, 5);
    } else {
        for (const CodedBlock& block : frame.blocks) write_block_strategies(bits, config, block);
    }
    if (config.lfe) {
        for (const CodedBlock& block : frame.blocks) bits.flag(block.new_exponents());
    }
    if (config.type == StreamType::independent &&
        (config.blocks == kMaxBlocks || bits.flag(config.convexpstr.has_value()))) {
        for (int i = 0; i < channels; ++i) bits.put(config.convexpstr.value_or(0), 5);
    }
}

// The blocks of one frame, one element after another.
class BlockWriter {
public:
    BlockWriter(BitString& bits, const CodedFrame& frame, int index)
        : bits_(bits), frame_(frame), index_(index)
    {
    }

    // The order of the calls is the order of the elements in the stream, and a decoder reads each
    // by what came before it, so no step can move.
    void write()
    {
        write_flags_and_dynamic_range();
        if (eac3_) write_extension();
        write_coupling_strategy();
        if (block_.coupled && tools_.coupling->enhanced) {
            write_enhanced_coordinates();
        } else if (block_.coupled) {
            write_coupling_coordinates();
        }
        if (config_.acmod == 2) write_rematrixing();
        write_exponent_sets();
        write_allocation();
        if (elements_.deltas) write_deltas();
        if (!elements_.skip_fields) return;
        const Bytes& skip = config_.skip_fields[index_];
        // The position before the flag, so that the mark covers the flag, the length and the
        // bytes. Nine bits limit a skip field to 511 bytes.
        const size_t skiple = bits_.size();
        if (bits_.flag(!skip.empty())) bits_.put(skip.size(), 9).append(skip);
        bits_.mark_since(skiple);
    }

private:
    // A flag that E-AC-3 does not send where it has to be set.
    bool flag_unless(bool implied, bool value) { return (eac3_ && implied) || bits_.flag(value); }

    void write_flags(BitSet flags, Range range)
    {
        for (int i = range.begin; i < range.end; ++i) bits_.flag(contains(flags, i));
    }

    void write_band_structure(const BandLayout& layout, bool is_default, int lowest_merged = 0)
    {
        // E-AC-3 can refer to the default structure with one bit; AC-3 always spells it out. The
        // first subband has no lower one to merge with and gets no flag, so the subbands 4 to 9
        // take five flags.
        if (eac3_ && !bits_.flag(!is_default)) return;
        write_flags(layout.merged,
                    {std::max(lowest_merged, layout.subbands.begin + 1), layout.subbands.end});
    }

    void write_codes(const Coordinates& coordinates, size_t width)
    {
        for (const int code : coordinates.codes) bits_.put(code, width);
    }

    void write_flags_and_dynamic_range()
    {
        if (elements_.blksw) write_flags(tools_.short_blocks[index_], channels_);
        // In E-AC-3 this element is present only with dither off, so the flags are all zero there.
        // AC-3 sends them either way.
        if (elements_.dithflag) write_flags(tools_.dither ? kAll : 0, channels_);
        for (int program = 0; program < config_.programs(); ++program) {
            put_optional(bits_, config_.metadata.dynrng[program][index_], 8);
        }
    }

    void write_extension()
    {
        const auto& tool = tools_.extension;
        // Block 0 implies a new strategy and goes straight to the flag for its use. Every later
        // block writes a 0 and keeps the strategy, so the parameters are sent once a frame.
        if (flag_unless(first_, false) && bits_.flag(tool.has_value())) {
            if (config_.acmod != 1) write_flags(tool->channels, channels_);
            bits_.put(tool->spxstrtf, 2).put(tool->spxbegf, 3).put(tool->spxendf, 3);
            write_band_structure(frame_.extension, !tool->merged_subbands);
        }
        for (int channel = 0; channel < channels_.end; ++channel) {
            // Coordinates are renewed together with the exponents. In block 0 they follow without
            // a flag.
            if (!frame_.is_extended(channel) || !flag_unless(first_, block_.new_exponents()))
                continue;
            bits_.put(tool->spxblnd, 5).put(block_.extension[channel].master, 2);
            write_codes(block_.extension[channel], 6);
        }
    }

    void write_coupling_strategy()
    {
        // E-AC-3 has sent these two flags for all blocks in write_frame_strategies().
        if (!eac3_ && bits_.flag(block_.new_coupling)) bits_.flag(block_.coupled);
        if (!coupling_starts_) return;
        const Coupling& tool = *tools_.coupling;
        if (eac3_) bits_.flag(tool.enhanced);
        // In E-AC-3 stereo, coupling takes in both channels, so the channel flags are left out.
        if (!eac3_ || config_.acmod != 2) write_flags(tool.channels, channels_);
        if (!tool.enhanced && config_.acmod == 2) bits_.flag(tool.phase_flags);
        bits_.put(tool.begin, 4);
        // With spectral extension in use, the end of coupling follows from where the extension
        // begins and is not sent.
        if (!tools_.extension) bits_.put(tool.end, 4);
        write_band_structure(frame_.coupling, !tool.merged_subbands, tool.enhanced ? 9 : 0);
    }

    void write_coupling_coordinates()
    {
        for (int channel = 0; channel < channels_.end; ++channel) {
            if (!frame_.is_coupled(block_, channel)) continue;
            // Where coupling starts, E-AC-3 takes new coordinates for granted and sends no flag.
            // AC-3 sends it in every coupled block.
            if (!flag_unless(coupling_starts_, block_.new_exponents())) continue;
            bits_.put(block_.coupling[channel].master, 2);
            write_codes(block_.coupling[channel], 8);
        }
        // The phase flags are renewed along with the coordinates, one for each coupling band.
        if (tools_.coupling->phase_flags && block_.new_exponents()) {
            write_flags(block_.inverted_bands, {0, static_cast<int>(frame_.coupling.bands.size())});
        }
    }

    // Amplitudes only: all angles and chaos values are zero.
    void write_enhanced_coordinates()
    {
        bits_.put(0, 1);  // ecplangleintrp
        const bool is_new = block_.new_exponents();
        for (int channel = 0; channel < channels_.end; ++channel) {
            if (!frame_.is_coupled(block_, channel)) continue;
            // The first coupled channel is the reference for the angles of the others and sends
            // none.
            const bool has_angles = channel != frame_.first_coupled_channel();
            // The results of these calls are not needed, since is_new alone decides what follows.
            // A block in which coupling starts must therefore have new exponents: nothing is
            // signalled there in E-AC-3, yet the decoder expects the codes.
            flag_unless(coupling_starts_, is_new);
            if (has_angles) flag_unless(coupling_starts_, is_new);
            if (is_new) write_codes(block_.coupling[channel], 5);
            // Six bits of angle and three of chaos for each band, so four bands take 36 zero bits.
            if (is_new && has_angles) bits_.put(0, 9 * frame_.coupling.bands.size());
            if (has_angles) bits_.put(0, 1);  // ecpltrans
        }
    }

    void write_rematrixing()
    {
        // The number of rematrixing bands depends on the coupling, so the flags are sent again
        // whenever its strategy is.
        if (flag_unless(first_, block_.new_coupling)) {
            write_flags(tools_.rematrixed_bands, {0, block_.rematrix_bands});
        }
    }

    void write_exponent_sets()
    {
        if (!eac3_) {
            write_block_strategies(bits_, config_, block_);
            if (config_.lfe) bits_.flag(block_.new_exponents());
        }
        if (!block_.new_exponents()) return;
        for (int channel = 0; channel < channels_.end; ++channel) {
            // Coupled and extended channels get their upper limit from where coupling or the
            // extension begins, so they have no bandwidth code.
            if (frame_.is_coupled(block_, channel) || frame_.is_extended(channel)) continue;
            bits_.put(tools_.chbwcod, 6);
        }
        // The exponents start only after all bandwidth codes: first the coupling channel, then the
        // full channels and the LFE channel, which has no gainrng.
        if (block_.coupled) write_exponents(bits_, block_, kCouplingChannel);
        for (int channel = 0; channel < config_.channels(); ++channel) {
            write_exponents(bits_, block_, channel);
            if (channel < channels_.end) bits_.put(0, 2);  // gainrng
        }
    }

    // Fine SNR offsets, fast gains or both: of the coupling channel, then of every channel.
    void write_channel_allocation(bool with_offsets, bool with_gains)
    {
        // The index -1 stands for the coupling channel, which precedes the others. With both kinds
        // requested, offset and gain alternate channel by channel.
        for (int i = block_.coupled ? -1 : 0; i < config_.channels(); ++i) {
            if (with_offsets) bits_.put(frame_.fine_snr_offset(i < 0 ? kCouplingChannel : i), 4);
            if (with_gains) bits_.put(tools_.fgaincod[index_], 3);
        }
    }

    void write_eac3_offsets_and_gains()
    {
        // With snroffststr 0 the frame header already holds the offset. Otherwise block 0 sends it
        // without a flag, and later blocks repeat it only where coupling starts.
        if (tools_.snroffststr != 0 && flag_unless(first_, coupling_starts_)) {
            // The offset splits into a coarse and a fine part: 250 is sent as 15 and 10. Mode 1
            // has one fine part for all channels, mode 2 one for each.
            bits_.put(frame_.snr_offset / 16, 6);
            if (tools_.snroffststr == 1) bits_.put(frame_.snr_offset % 16, 4);
            if (tools_.snroffststr == 2) write_channel_allocation(true, false);
        }
        if (elements_.fast_gains && bits_.flag(tools_.fgaincod[index_] != kDefaultFastGain)) {
            write_channel_allocation(false, true);
        }
        if (config_.type == StreamType::independent) {
            put_optional(bits_, config_.convsnroffst[index_], 10);
        }
    }

    void write_allocation()
    {
        // The codes go out in block 0 and stay valid for the rest of the frame.
        if (elements_.allocation_codes && bits_.flag(first_)) {
            const AllocationCodes& codes = tools_.allocation;
            bits_.put(codes.sdcycod, 2).put(codes.fdcycod, 2).put(codes.sgaincod, 2);
            bits_.put(codes.dbpbcod, 2).put(codes.floorcod, 3);
        }
        if (eac3_) {
            // AC-3 renews offsets and gains in block 0, where the coupling channel appears, and
            // where the gain differs from the block before. Testing first_ ahead of the rest keeps
            // index_ - 1 from reaching -1.
            write_eac3_offsets_and_gains();
        } else if (bits_.flag(first_ || coupling_starts_ ||
                              tools_.fgaincod[index_] != tools_.fgaincod[index_ - 1])) {
            bits_.put(frame_.snr_offset / 16, 6);
            write_channel_allocation(true, true);
        }
        // Both arguments are the same on purpose. E-AC-3 sends nothing where coupling starts and a
        // 0 in the other coupled blocks, while AC-3 always sends the flag with its actual value.
        if (block_.coupled && flag_unless(coupling_starts_, coupling_starts_)) {
            bits_.put(kCplfleak, 3).put(kCplsleak, 3);
        }
    }

    void write_deltas()
    {
        constexpr int kNewDeltas = 1;
        constexpr int kNoDeltas = 2;
        // Later blocks write a 0, which leaves the deltas in force, unless coupling starts again.
        if (!bits_.flag(has_deltas(tools_) && (first_ || coupling_starts_))) return;
        // All full channels share one list, and the coupling channel goes in front with its own.
        // Every channel's code is written before the first segment, hence the two loops.
        std::vector lists(channels_.end, &tools_.deltas);
        if (block_.coupled) lists.insert(lists.begin(), &tools_.coupling->deltas);
        for (const auto* segments : lists) bits_.put(segments->empty() ? kNoDeltas : kNewDeltas, 2);
        for (const auto* segments : lists) {
            // The count is sent less one in three bits, so a list holds one to eight segments.
            if (!segments->empty()) bits_.put(segments->size() - 1, 3);
            for (const DeltaSegment& segment : *segments) {
                bits_.put(segment.deltoffst, 5).put(segment.deltlen, 4).put(segment.deltba, 3);
            }
        }
    }

    BitString& bits_;
    const CodedFrame& frame_;
    const int index_;
    // The members below are initialised in the order in which they are declared, and each builds
    // on earlier ones: tools_ on config_, block_ on frame_ and index_, coupling_starts_ on block_.
    // The references require the frame to outlive the writer.
    const StreamConfig& config_ = frame_.config;
    const CodingTools& tools_ = config_.tools;
    const CodedBlock& block_ = frame_.blocks[index_];
    const BlockElements elements_ = elements_of(config_);
    const Range channels_{0, config_.full_channels()};
    const bool eac3_ = config_.is_eac3();
    const bool first_ = index_ == 0;
    const bool coupling_starts_ = block_.coupled && block_.new_coupling;
};

}  // namespace

// Writes the part of an E-AC-3 frame that precedes its blocks. The flags written here decide which
// elements write_side_information() may put into each block, so both have to work from the same
// unchanged frame.
void write_audio_frame(BitString& bits, const CodedFrame& frame)
{
    const StreamConfig& config = frame.config;
    const CodingTools& tools = config.tools;
    const BlockElements elements = elements_of(config);
    const bool has_aht = tools.aht && config.blocks == kMaxBlocks;
    const bool has_transients =
        std::ranges::any_of(tools.transients, [](const auto& entry) { return entry.has_value(); });
    const bool has_notches = tools.extension && tools.extension->spxattencod;

    // Only a frame of six blocks has these two flags. The first is set when each block sends its
    // own exponent strategies, the second announces AHT.
    if (config.blocks == kMaxBlocks) bits.put(!tools.frmchexpstr, 1).flag(has_aht);
    bits.put(tools.snroffststr, 2);
    for (const bool flag : {has_transients, elements.blksw, elements.dithflag,
                            elements.allocation_codes, elements.fast_gains, elements.deltas}) {
        bits.flag(flag);
    }
    bits.flag(elements.skip_fields);
    // The mark covers just the one flag written before it.
    bits.mark_since(bits.size() - 1);
    bits.flag(has_notches);
    write_frame_strategies(bits, frame);
    if (has_aht && frame.runs.size() == 1) {
        // The coupling channel, if in use, comes first; the loop then includes the LFE channel.
        if (frame.blocks[0].coupled) bits.flag(frame.uses_aht(kCouplingChannel));
        for (int channel = 0; channel < config.channels(); ++channel)
            bits.flag(frame.uses_aht(channel));
    }
    // The same ten bits that the other modes split into six and four in the blocks.
    if (tools.snroffststr == 0) bits.put(frame.snr_offset, 10);
    // If no channel has a transient, the loop does not run at all, because the flag above has told
    // the decoder to expect no channel flags. The notches below work the same way.
    for (int channel = 0; has_transients && channel < config.full_channels(); ++channel) {
        if (const auto& transient = tools.transients[channel]; bits.flag(transient.has_value())) {
            bits.put(transient->transprocloc, 10).put(transient->transproclen, 8);
        }
    }
    for (int channel = 0; has_notches && channel < config.full_channels(); ++channel) {
        if (bits.flag(frame.is_extended(channel))) bits.put(*tools.extension->spxattencod, 5);
    }
    if (config.blocks > 1) bits.put(0, 1);  // blkstrtinfoe
}

// To be called once per block in ascending order, after write_audio_frame() for E-AC-3, with the
// mantissas of the block following each call.
void write_side_information(BitString& bits, const CodedFrame& frame, int block)
{
    BlockWriter(bits, frame, block).write();
}

}  // namespace test::stream
