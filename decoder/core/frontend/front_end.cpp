/*
 * Decides for each checked frame how many of its blocks can be decoded, assigns them records and
 * hands them to the frame decoder. Decoded and missing blocks always add up to the block count of
 * the frame, or of the last usable one if this frame is lost. The records are filled in turn, and
 * the position moves on only by blocks that were decoded. Opening comes before any run, and the
 * buffers are wired again at each run because the scratch memory is shared.
 */
#include "decoder/core/frontend/front_end.h"

#include <memory>
#include <new>

#include "decoder/core/frame/result_codes.h"
#include "decoder/core/frontend/block.h"
#include "decoder/core/frontend/frame_decoder.h"

namespace omc {
namespace {

bool has_header(const fmi_frame& frame)
{
    return frame.status != kFrameUnchecked && !is_error(frame.header_result);
}

// A failure of the first CRC costs the whole frame, as it covers the blocks that could otherwise
// be kept. Any other failure behind a usable header leaves these first blocks.
FrameState state_of(const fmi_frame& frame)
{
    if (!has_header(frame) || frame.status == kCrc1Failed) return kFrameLost;
    return frame.status == kCrcGood ? kFrameGood : kFramePartlyDamaged;
}

// Decides how many blocks can be decoded, and which records they go to.
void plan_blocks(fed_ctx& fed, const fmi_frame& frame)
{
    fed.frame_state = state_of(frame);
    // A partly damaged frame of six blocks gives two decoded and four missing blocks. A lost one
    // does not update last_block_count, so as many blocks are missing as the last usable frame
    // had.
    fed.decoded_blocks = 0;
    if (fed.frame_state != kFrameLost) {
        fed.last_block_count = frame.bsi.numblks;
        fed.decoded_blocks = fed.frame_state == kFrameGood ? frame.bsi.numblks : kProtectedBlocks;
    }
    fed.missing_blocks = fed.last_block_count - fed.decoded_blocks;
    // Frames of two blocks start at records 0, 2 and 4; the next would need 6 + 2 records, so it
    // starts at 0 again. A good frame that begins a set goes to record 0 in any case, which
    // realigns the records after a loss.
    const bool starts_set = fed.frame_state == kFrameGood && frame.bsi.convsync;
    if (starts_set || fed.block_position + fed.last_block_count > kMaxBlocks)
        fed.block_position = 0;
    fed.start_block = fed.block_position;
}

// The pass gets its own copy of the cursor, so the frame stays unchanged and can be walked again.
// The records and the state are referred to, not copied.
FramePass pass_over(fed_ctx& fed, const fmi_frame& frame, int first_record, int block_count)
{
    return {.bsi = frame.bsi,
            .cursor = frame.cursor,
            .state = fed.frmstate,
            .audfrm = fed.audfrm,
            .blocks = std::span(fed.blocks).subspan(first_record, block_count),
            .buffers = std::span(fed.chbufs).subspan(first_record, block_count)};
}

// The second channel of dual mono is a program of its own.
void bind_second_channel_gain(fed_ctx& fed, const bsi_info& bsi)
{
    // With two programs channel 1 takes drc[1], with one it goes back to drc[0]. The missing
    // blocks of the frame are included, as they have records too.
    for (fed_blk& blk : std::span(fed.blocks).subspan(fed.start_block, bsi.numblks)) {
        blk.channels[1].gain.drc = &blk.drc[bsi.nprogs - 1];
    }
}

void bind_decorrelator_link(fed_ctx& fed)
{
    for (fed_blk& blk : fed.blocks) {
        blk.cpl_exm.link = &fed.link;
        for (fed_chblk& channel : blk.channels) channel.exm.link = &fed.link;
    }
}

}  // namespace

void zep_omc_int_FED_open(fed_ctx& fed, const char* name, void* dynamic_memory)
{
    std::construct_at(&fed);
    zep_omc_int_omc_strncpy(fed.name.data(), name, kMaxNameLength);
    fed.dynamic_memory = dynamic_memory;
    // This must follow the storing of dynamic_memory and precede the set-up calls, since the
    // scratch pointer used below is set in it.
    zep_omc_int_FED_initbufptrs(fed);
    zep_omc_int_abkd_sysinit(fed.frmstate.spx_factors, fed.blocks);
    zep_omc_int_fed_sysinit(*fed.frmstate.scratch, fed.blocks, fed.frmstate);
    bind_decorrelator_link(fed);
    zep_omc_int_axdd_init(fed.aux);
}

void zep_omc_int_FED_initbufptrs(fed_ctx& fed)
{
    // Other modules have used the memory as other types since the last run.
    fed_scratch& scratch = *new (fed.dynamic_memory) fed_scratch;
    fed.frmstate.scratch = &scratch;
    for (int block = 0; block < kMaxBlocks; ++block) {
        fed.blocks[block].cpl_exm.allocation = &scratch.cpl_allocation;
        for (int ch = 0; ch < kMaxCodedChannels; ++ch) {
            // A channel has one allocation for all block records, so a block that does not
            // reallocate finds the one made for the block before. Exponents and floats lie in
            // `fed` itself and outlast the run, unlike the Q15 values.
            fed.blocks[block].channels[ch].exm.allocation = &scratch.allocations[ch];
            fed.chbufs[block][ch] = {.exponents = fed.exponents[block][ch].data(),
                                     .q15 = scratch.q15[block][ch].data(),
                                     .mantissas = fed.mantissas[block][ch].data()};
        }
    }
}

void zep_omc_int_FED_run(fed_ctx& fed, const fmi_frame& frame)
{
    zep_omc_int_FED_initbufptrs(fed);
    fed.bsi = &frame.bsi;
    plan_blocks(fed, frame);
    // A lost frame ends here, with decode_result still that of an earlier frame.
    if (fed.decoded_blocks == 0) return;

    fed.frmstate.is_slot_wanted.fill(true);
    FramePass pass = pass_over(fed, frame, fed.start_block, fed.decoded_blocks);
    fed.decode_result = zep_omc_int_fed_decfrmblks(pass, fed.aux);
    // After an error even the blocks that were read count as missing: 6 decoded and 0 missing
    // become 0 and 6. The position then stays put, and the next frame reuses the records.
    if (is_error(fed.decode_result)) {
        fed.missing_blocks += fed.decoded_blocks;
        fed.decoded_blocks = 0;
    }
    bind_second_channel_gain(fed, frame.bsi);
    fed.block_position += fed.decoded_blocks;
}

int zep_omc_int_fed_pymquickaccess(int block_count, const fmi_frame& frame, fed_ctx& fed)
{
    // Has to come before pass_over, because a subspan with a count outside the records is
    // undefined.
    if (!has_header(frame) || block_count < 1 || block_count > frame.bsi.numblks) {
        return kErrFrameOverrun;
    }
    FramePass pass = pass_over(fed, frame, 0, block_count);
    return skim_frame(pass);
}

}  // namespace omc
