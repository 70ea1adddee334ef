/*
 * Walks the blocks of a frame in stream order with a single cursor, which the side information and
 * the mantissas of each block move in turn. Full decoding and skimming share that walk and differ
 * in what they do at the mantissas. Since a block builds on the one before, the first error ends
 * the walk, while a warning is kept and decoding goes on. Floats are produced only after the walk
 * has succeeded, and for 2/0 only after rematrixing, which still needs both channels in Q15.
 */
#include "decoder/core/frontend/frame_decoder.h"

#include <algorithm>

#include "decoder/core/frame/result_codes.h"
#include "decoder/core/frontend/block.h"
#include "decoder/core/frontend/channel.h"
#include "decoder/core/frontend/syntax/audio_frame_syntax.h"
#include "decoder/core/frontend/syntax/block_syntax.h"
#include "decoder/core/frontend/tools/mantissas.h"
#include "decoder/core/frontend/tools/noise.h"
#include "decoder/core/frontend/tools/rematrixing.h"
#include "decoder/core/frontend/tools/spectral_extension.h"

namespace omc {
namespace {

int block_count(const FramePass& pass)
{
    return static_cast<int>(pass.blocks.size());
}

// Looks up the output slot of a coded channel in this channel mode. An unwanted channel is still
// unpacked, as the cursor has to get past its bits, but is neither decoupled nor finished.
bool is_wanted(const FramePass& pass, int ch)
{
    return pass.state.is_slot_wanted[zep_omc_int_gbl_chantab[pass.bsi.acmod][ch]];
}

// The defaults must be set before the unpacking: AC-3 has no such frame-level element and keeps
// them as they are.
void begin_frame(FramePass& pass)
{
    zep_omc_int_afmd_frminit(pass.audfrm);
    zep_omc_int_spxd_frminit(pass.state.firstspxcos, pass.blocks[0].spx);
    if (pass.bsi.is_eac3()) zep_omc_int_afmd_unp(pass.bsi, pass.cursor, pass.audfrm);
}

// Call this once the last block has been walked, because the cursor then stands on the first bit
// behind the audio. Both spans include their last bit, and the second begins right after the first
// ends.
void mark_frame_end(FramePass& pass)
{
    const int end = pass.cursor.size * kWordBits;
    pass.audfrm.aux_span = {pass.cursor.position, end - kFrameTailBits - 1};
    pass.audfrm.final_bits_span = {end - kFrameTailBits, end - 1};
}

int unpack_side_information(FramePass& pass, int block)
{
    fed_blk& blk = pass.blocks[block];
    if (block == 0) {
        zep_omc_int_abkd_blkinit(pass.bsi, blk);
    } else {
        // zep_omc_int_abkd_blkinit clears the mantissa groups itself, so a later block has to do
        // it here. The per-block state is reset first, then the predecessor's values are taken
        // over, and the syntax comes last because it overwrites them.
        zep_omc_int_mntd_blkinit(blk.groups);
        zep_omc_int_abkd_bapflginit(pass.bsi, blk);
        zep_omc_int_abkd_copy(pass.bsi, pass.blocks[block - 1], blk);
    }
    // The E-AC-3 syntax also depends on what was read for the whole frame and on which channels
    // have yet to get their first extension coordinates.
    if (!pass.bsi.is_eac3()) return zep_omc_int_abkd_unpzefixed(block, pass.bsi, pass.cursor, blk);
    return zep_omc_int_abkd_unpzepfixed(block, pass.bsi, pass.audfrm, pass.state.firstspxcos,
                                        pass.cursor, blk);
}

// A/52 clause 5.5: blocks 0 and 1 lie in the first 5/8 of a frame, the mantissas of block 5 in the
// last 3/8.
bool breaks_five_eighths_rule(const FramePass& pass, int block, int first_mantissa_bit)
{
    // E-AC-3 has no separately protected first section, so the rule does not apply to it.
    if (pass.bsi.is_eac3()) return false;
    const int boundary = five_eighths_point(pass.cursor.size) * kWordBits;
    // The cursor is now behind the mantissas of the block, so block 1 is judged by its end and
    // block 5 by its start. In a frame of 768 words the boundary is at word 480; to end or start
    // exactly there is allowed.
    if (block == kProtectedBlocks - 1) return pass.cursor.position > boundary;
    return block == kMaxBlocks - 1 && first_mantissa_bit < boundary;
}

// `take_mantissas(block)` moves the cursor over the mantissas of a block, one way or the other.
template <class TakeMantissas>
int walk_blocks(FramePass& pass, TakeMantissas take_mantissas)
{
    // Holds the latest warning from the syntax. The five-eighths warning is set only while there
    // is no other, and a later syntax warning replaces it: if block 1 breaks the rule and block 3
    // reports kWarnRematrixBandsChanged, the caller gets the latter.
    int warning = kOk;
    for (int block = 0; block < block_count(pass); ++block) {
        const int result = unpack_side_information(pass, block);
        if (is_error(result)) return result;
        if (result != kOk) warning = result;
        const int first_mantissa_bit = pass.cursor.position;
        if (const int error = take_mantissas(block)) return error;
        // Catches reads beyond the frame once per block, before the next block is parsed from a
        // position outside it.
        if (pass.cursor.overrun()) return kErrFrameOverrun;
        if (warning == kOk && breaks_five_eighths_rule(pass, block, first_mantissa_bit)) {
            warning = kWarnFiveEighthsRule;
        }
    }
    return warning;
}

// The buffers by channel and then block, which is how the hybrid transform needs them.
struct FrameBuffers {
    PerCodedChannel<ChannelBuffers> channels{};
    ChannelBuffers coupling{};
};

// Swaps the order of the indices and copies pointers, not samples: channels[2][4] refers to the
// same memory as pass.buffers[4][2]. The clearing matters because the scratch memory is shared and
// may hold anything.
FrameBuffers cleared_buffers(const FramePass& pass)
{
    FrameBuffers buffers;
    fed_scratch& scratch = *pass.state.scratch;
    for (int block = 0; block < block_count(pass); ++block) {
        // The coupling channel gets no float buffer, since its content reaches the output only
        // through the Q15 bins of the coupled channels.
        buffers.coupling[block] = {.exponents = scratch.cpl_exponents[block].data(),
                                   .q15 = scratch.cpl_q15[block].data()};
        for (int ch = 0; ch < pass.bsi.nchans; ++ch) {
            buffers.channels[ch][block] = pass.buffers[block][ch];
            // A stream may leave a gap between a channel's own, coupled and extended bins.
            std::fill_n(pass.buffers[block][ch].q15, kBlockBins, int16_t{0});
        }
    }
    return buffers;
}

int decode_mantissas(FramePass& pass, int block, const FrameBuffers& buffers)
{
    fed_blk& blk = pass.blocks[block];
    // Channels must be taken in coded order, as their mantissas follow one another without any
    // lengths or markers. Decoupling comes at once, while the coupling channel is prepared for
    // this channel.
    for (int ch = 0; ch < pass.bsi.nchans; ++ch) {
        const int result = zep_omc_int_chnd_unpblk(ch, block, pass.bsi, pass.audfrm, blk,
                                                   pass.cursor, pass.state.scratch->gaq_gains,
                                                   buffers.coupling, buffers.channels[ch]);
        if (result != kOk) return result;
        if (is_wanted(pass, ch)) {
            zep_omc_int_chnd_decblk(blk, ch, buffers.coupling[block], buffers.channels[ch][block]);
        }
    }
    return kOk;
}

void finish_channels(const FramePass& pass)
{
    for (int ch = 0; ch < pass.bsi.nchans; ++ch) {
        if (!is_wanted(pass, ch)) continue;
        for (int block = 0; block < block_count(pass); ++block) {
            zep_omc_int_chnd_decspx(ch, pass.bsi.nfchans, pass.audfrm, pass.blocks[block],
                                    pass.buffers[block][ch]);
        }
    }
}

}  // namespace

void zep_omc_int_fed_sysinit(fed_scratch& scratch, PerBlock<fed_blk>& blocks, fed_frmstate& state)
{
    state.scratch = &scratch;
    init_noise_generators(blocks, state);
    // Nothing is wanted until the caller selects slots, which has to happen before a frame is
    // decoded.
    state.is_slot_wanted.fill(false);
}

int zep_omc_int_processfrm(FramePass& pass)
{
    const FrameBuffers buffers = cleared_buffers(pass);
    const int result =
        walk_blocks(pass, [&](int block) { return decode_mantissas(pass, block, buffers); });
    // After an error no floats are written, so those of an earlier frame may remain. 2/0 is left
    // to zep_omc_int_processstereofrm, because the conversion must not come before the
    // rematrixing.
    if (!is_error(result) && pass.bsi.acmod != kAcmod2_0) finish_channels(pass);
    return result;
}

void zep_omc_int_processstereofrm(const FramePass& pass)
{
    for (int block = 0; block < block_count(pass); ++block) {
        const fed_blk& blk = pass.blocks[block];
        if (!blk.rematrix.any_flag) continue;
        // Rematrixing combines the same bin of both channels, so it ends where the shorter one
        // does: with ends of 133 and 157, the limit is 133.
        zep_omc_int_mtxd_decexm(std::min(blk.channels[0].endmant, blk.channels[1].endmant),
                                blk.rematrix, pass.buffers[block][0], pass.buffers[block][1]);
    }
    finish_channels(pass);
}

int zep_omc_int_fed_decfrmblks(FramePass& pass, axdd_state& aux)
{
    const bsi_info& bsi = pass.bsi;
    const std::span frame(pass.cursor.words, pass.cursor.size);
    begin_frame(pass);
    // Works on the whole frame and not on the cursor, so the auxiliary data can be read ahead of
    // the blocks. The noise generators need it before the first mantissa, as dither is drawn
    // during unpacking.
    zep_omc_int_axdd_unp(frame, aux);
    if (bsi.is_eac3() && bsi.strmtyp == kIndependentStream && bsi.convsync) {
        zep_omc_int_sync_noise(frame, aux, pass.state);
    }
    const int result = zep_omc_int_processfrm(pass);
    if (is_error(result)) return result;
    if (bsi.acmod == kAcmod2_0) zep_omc_int_processstereofrm(pass);
    mark_frame_end(pass);
    return result;
}

// Clears no sample buffers and reads no auxiliary data. The gain memory is needed even so, because
// the gains of the hybrid transform decide how long its mantissas are. Warnings are dropped: a
// walk that ends with kWarnFiveEighthsRule returns kOk here.
int skim_frame(FramePass& pass)
{
    begin_frame(pass);
    const int result = walk_blocks(pass, [&](int block) {
        return zep_omc_int_abkd_skipmants(block, pass.bsi, pass.audfrm, pass.blocks[block],
                                          pass.state.scratch->gaq_gains, pass.cursor);
    });
    if (is_error(result)) return result;
    mark_frame_end(pass);
    return kOk;
}

}  // namespace omc
