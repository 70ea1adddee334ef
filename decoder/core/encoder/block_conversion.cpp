/*
 * Changes the side information of six decoded blocks in place, so that they can be sent as AC-3
 * blocks. Fixed fields are set first, then exponent strategies, a common bandwidth and the SNR
 * offsets, and last a flag is worked out from the finished block. A stage that fails ends the
 * conversion and leaves the blocks partly rewritten.
 */
#include "decoder/core/encoder/block_conversion.h"

#include <algorithm>
#include <span>

#include "decoder/core/frame/result_codes.h"
#include "decoder/core/frontend/syntax/allocation_syntax.h"
#include "decoder/core/frontend/syntax/exponent_syntax.h"

namespace omc {
namespace {

// The encoder of the E-AC-3 stream has worked out its conversion aids for these settings.
void set_fixed_fields(int block, int nchans, fed_blk& blk)
{
    const bool is_first = block == 0;
    blk.cplstre = is_first;
    blk.cpl.cplinu = false;
    blk.rematrix = {.rematstr = is_first, .nrematbd = kRematrixBands};

    // The defaults would overwrite dbpbcod, the one allocation parameter kept from the stream, so
    // it is saved around the call.
    const int dbpbcod = blk.bai.dbpbcod;
    set_default_allocation_parameters(blk.bai);
    blk.bai.dbpbcod = dbpbcod;
    // The test for the first block comes first, so its `previous` is not read. Later blocks send
    // the parameters again only if dbpbcod has changed.
    blk.bai.baie = is_first || dbpbcod != blk.previous->bai.dbpbcod;
    blk.bai.deltbaie = false;
    for (fed_chblk& channel : std::span(blk.channels).first(nchans)) {
        channel.exm.bai.fgaincod = kDefaultFastGainCode;
        channel.exm.bai.deltnseg = 0;
    }
}

// end_bin must not lie below the channel's present end. The new bins get the largest exponent and
// a zero mantissa, and so add no signal.
void widen_channel(int end_bin, fed_chblk& channel, const fed_chbuf& buffer)
{
    std::fill(buffer.exponents + channel.bins.end, buffer.exponents + end_bin,
              int16_t{kMaxExponent});
    std::fill(buffer.mantissas + channel.bins.end, buffer.mantissas + end_bin, 0.0f);
    channel.bins.end = end_bin;
    channel.chbwcod = bandwidth_code(end_bin);
}

}  // namespace

int zep_omc_int_convertexpstr(const ConverterStrategies* strategies, int nfchans,
                              PerBlock<fed_blk>& blocks)
{
    if (strategies == nullptr) return kErrNoConversionAids;
    for (int block = 0; block < kMaxBlocks; ++block) {
        for (int ch = 0; ch < nfchans; ++ch) {
            // A channel's strategy number selects a row that covers all six blocks. Only
            // full-bandwidth channels are set here.
            blocks[block].channels[ch].exm.expstr =
                zep_omc_int_afm_expstrtab[(*strategies)[ch]][block];
        }
    }
    return kOk;
}

void zep_omc_int_convertchbwcod(int nfchans, SetBlocks set)
{
    // Every coupling and extension range from kMinEndBin up ends where some bandwidth code does.
    int end_bin = kMinEndBin;
    // One end serves all channels and blocks: if the widest channel ends at bin 157, one that ends
    // at 133 is padded to 157. Blocks that share exponents thus also share their range.
    for (const fed_blk& blk : set.blocks) {
        for (int ch = 0; ch < nfchans; ++ch) end_bin = std::max(end_bin, blk.channels[ch].bins.end);
    }
    for (int block = 0; block < kMaxBlocks; ++block) {
        for (int ch = 0; ch < nfchans; ++ch) {
            widen_channel(end_bin, set.blocks[block].channels[ch], set.buffers[block][ch]);
        }
    }
}

void zep_omc_int_setsnroffst(int first, int last, int nchans, bool first_snroffste,
                             int convsnroffst, PerBlock<fed_blk>& blocks)
{
    for (int block = first; block <= last; ++block) {
        fed_blk& blk = blocks[block];
        blk.bai.snroffste = first_snroffste && block == first;
        // The low four bits are the fine offset and the rest the coarse one: 0x1A7 gives 26 and 7.
        blk.bai.csnroffst = convsnroffst >> 4;
        for (int ch = 0; ch < nchans; ++ch) blk.channels[ch].exm.bai.fsnroffst = convsnroffst & 0xF;
    }
}

int zep_omc_int_convertsnroffst(int nchans, PerBlock<fed_blk>& blocks)
{
    // An offset holds until the next one; the first also for the blocks before it.
    bool has_offsets = false;
    for (int block = 0; block < kMaxBlocks; ++block) {
        const btad_blkbai& bai = blocks[block].bai;
        if (!bai.convsnroffste) continue;
        // Each call fills through to the last block, and a later one overwrites the tail. With
        // offsets in blocks 2 and 4, blocks 0 to 3 get the first and blocks 4 and 5 the second,
        // sent in blocks 0 and 4.
        zep_omc_int_setsnroffst(has_offsets ? block : 0, kMaxBlocks - 1, nchans, true,
                                bai.convsnroffst, blocks);
        has_offsets = true;
    }
    return has_offsets ? kOk : kErrNoConversionAids;
}

int zep_omc_int_convertzepfrmset_abk(const ConverterStrategies* strategies, int nchans, int nfchans,
                                     SetBlocks set)
{
    for (int block = 0; block < kMaxBlocks; ++block)
        set_fixed_fields(block, nchans, set.blocks[block]);
    if (const int error = zep_omc_int_convertexpstr(strategies, nfchans, set.blocks)) return error;
    zep_omc_int_convertchbwcod(nfchans, set);
    if (const int error = zep_omc_int_convertsnroffst(nchans, set.blocks)) return error;
    // Runs last, because the flag is calculated from the block as the stages above have left it.
    for (fed_blk& blk : set.blocks)
        blk.bai.is_minimum_snr = zep_omc_int_abk_calcminsnrflg(nchans, blk);
    return kOk;
}

}  // namespace omc
