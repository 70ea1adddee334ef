/*
 * Turns a converted set into one AC-3 frame in two passes. The first goes channel by channel: it
 * makes the exponents codable, allocates bits, and packs mantissas and exponents into scratch,
 * noting where each piece lies. Mantissa groups can span the channels of a block, so they stay
 * open until the last channel is done. The second pass hands those positions to the frame packer,
 * which copies the pieces out block by block, so the scratch must stay untouched until it returns.
 */
#include "decoder/core/encoder/frame_encoder.h"

#include <new>

#include "decoder/core/encoder/exponent_encoder.h"
#include "decoder/core/encoder/frame_packer.h"
#include "decoder/core/encoder/mantissa_encoder.h"
#include "decoder/core/frame/result_codes.h"
#include "decoder/core/frontend/tools/bit_allocation.h"
#include "decoder/core/frontend/tools/exponents.h"

namespace omc {
namespace {

// Codes the frame channel by channel, ahead of the packer, which needs it block by block.
class ChannelCoder {
public:
    ChannelCoder(int fscod, SetBlocks set, bee_work& work) : fscod_(fscod), set_(set), work_(work)
    {
        work_.packed.fill(0);
        zep_omc_int_bsoe_init(work_.packed, 0, writer_);
        for (mnte_grpstate& groups : groups_) zep_omc_int_mnte_frminit(groups);
    }

    // Settles the exponents of all blocks first, because blocks that share them need one common
    // set, and this also rescales the mantissas. Within a block the mantissas go before the
    // exponents: their bit allocation reads the exponents, which packing then uses up.
    int code_channel(int ch)
    {
        PerBlock<int> strategies;
        PerBlock<int> end_bins;
        ChannelBuffers buffers;
        for (int block = 0; block < kMaxBlocks; ++block) {
            strategies[block] = set_.blocks[block].channels[ch].exm.expstr;
            end_bins[block] = set_.blocks[block].channels[ch].bins.end;
            buffers[block] = set_.buffers[block][ch];
        }
        const PerBlock<int> counts = zep_omc_int_expe_tentch_frm(strategies, end_bins, buffers);
        for (int block = 0; block < kMaxBlocks; ++block) {
            if (const int error = code_mantissas(block, ch)) return error;
            if (strategies[block] != kExpReuse) code_exponents(block, ch, counts[block]);
            if (writer_.position > writer_.size * kWordBits) return kErrPackedDataFull;
        }
        return kOk;
    }

    // Call it once every channel is coded. Closing a group writes its code where its first member
    // reserved the bits, so the counts in mantissas_ stay right.
    const PerBlock<BlockBits>& finish()
    {
        for (mnte_grpstate& groups : groups_) zep_omc_int_mnte_pacfinish_blk(groups);
        return mantissas_;
    }

private:
    bs_cursor here() const { return {writer_.words, writer_.size, writer_.position}; }
    // Moves on even from a word boundary: with 16-bit words, 72 gives 80 and 80 gives 96.
    static int next_word(int position) { return (position / kWordBits + 1) * kWordBits; }

    int code_mantissas(int block, int ch)
    {
        fed_chblk& channel = set_.blocks[block].channels[ch];
        const fed_chbuf& buffer = set_.buffers[block][ch];
        mnte_bapcount histogram{};
        const int result =
            zep_omc_int_btad_process(channel.bins, fscod_, zep_omc_int_bta_pvtab, buffer.exponents,
                                     channel.exm.bai, work_.allocation, &histogram);
        if (result != kOk) return result;
        const bs_cursor start = here();
        // The estimate takes every group as opened by this channel, so the real count cannot
        // exceed it, and the test can come before any mantissa is written.
        if (next_word(start.position + zep_omc_int_mnte_countbits(histogram)) >
            start.size * kWordBits) {
            return kErrPackedDataFull;
        }
        zep_omc_int_mnte_pacstart_chblk(channel.bins, work_.allocation.baps.data(),
                                        buffer.mantissas, groups_[block], writer_);
        mantissas_[block][ch] = {start, writer_.position - start.position};
        writer_.position = next_word(writer_.position);
        return kOk;
    }

    void code_exponents(int block, int ch, int count)
    {
        // The cursor has to be taken before packing moves the writer. The frame packer finds the
        // exponents through this record alone.
        exmd_chan& channel = set_.blocks[block].channels[ch].exm;
        expd_pkexp& packed = channel.packed_exponents;
        packed = {.group_size = zep_omc_int_grpsz_tab[channel.expstr], .cursor = here()};
        packed.group_count =
            zep_omc_int_expe_pac(channel.expstr, count, set_.buffers[block][ch].exponents, writer_);
        writer_.position = next_word(writer_.position);
    }

    int fscod_;
    SetBlocks set_;
    bee_work& work_;
    bs_writer writer_;
    // Kept per block, since the loop over blocks runs inside the loop over channels.
    PerBlock<mnte_grpstate> groups_;
    PerBlock<BlockBits> mantissas_{};
};

}  // namespace

// Starts the lifetime of a bee_work but leaves `packed` unset; ChannelCoder clears it for each
// frame.
bee_work& zep_omc_int_bee_sysinit(void* memory)
{
    return *new (memory) bee_work;
}

int zep_omc_int_bee_enczefrm(const bsi_info& bsi, const axdd_state& aux, SetBlocks set,
                             bee_work& work, uint16_t& skip_state, std::span<uint16_t> out,
                             int& frame_words)
{
    frame_words = 0;
    ChannelCoder coder(bsi.fscod, set, work);
    for (int ch = 0; ch < bsi.nchans; ++ch) {
        if (const int error = coder.code_channel(ch)) return error;
    }
    return zep_omc_int_paczefrm(bsi, coder.finish(), aux, set.blocks, skip_state, out, frame_words);
}

}  // namespace omc
