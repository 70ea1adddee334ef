// audblk() up to the mantissas, in both syntaxes. The record must hold the state that the block
// starts from. The packed exponents are only located here, and unpacked with their channel.
#pragma once

#include "decoder/core/frame/bsi.h"
#include "decoder/core/frontend/records/audio_block.h"

namespace omc {

// `block` counts from the start of the frame. Both leave the cursor at the first mantissa, and
// return the first error, else a warning, else kOk.
int zep_omc_int_abkd_unpzefixed(int block, const bsi_info& bsi, bs_cursor& cursor, fed_blk& blk);
int zep_omc_int_abkd_unpzepfixed(int block, const bsi_info& bsi, audfrm_rec& audfrm,
                                 PerFullChannel<bool>& firstspxcos, bs_cursor& cursor,
                                 fed_blk& blk);

}  // namespace omc
