// The passes over the blocks of one frame.
#pragma once

#include <span>

#include "decoder/core/frame/aux_data.h"
#include "decoder/core/frame/bsi.h"
#include "decoder/core/frontend/records/frame_state.h"

namespace omc {

// A frame, and the records that its blocks go to.
struct FramePass {
    const bsi_info& bsi;
    bs_cursor cursor;  // over the whole frame, at first right behind the header
    fed_frmstate& state;
    audfrm_rec& audfrm;
    std::span<fed_blk> blocks;              // one for each block to be read, at least one
    std::span<const BlockBuffers> buffers;  // likewise
};

// Binds the scratch memory and the noise generators.
void zep_omc_int_fed_sysinit(fed_scratch& scratch, PerBlock<fed_blk>& blocks, fed_frmstate& state);

// Decodes the blocks and locates the auxiliary data: the first error, else the last warning.
int zep_omc_int_fed_decfrmblks(FramePass& pass, axdd_state& aux);

// Its two stages. The first unpacks and decouples the blocks and, in every mode but 2/0, finishes
// them. For 2/0 the second does that, after it has undone the rematrixing.
int zep_omc_int_processfrm(FramePass& pass);
void zep_omc_int_processstereofrm(const FramePass& pass);

// Unpacks only the side information of the blocks: kOk or an error.
int skim_frame(FramePass& pass);

}  // namespace omc
