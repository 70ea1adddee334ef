// The life of one block record: set-up, the state that it starts from, and passing over mantissas.
#pragma once

#include "decoder/core/frame/bsi.h"
#include "decoder/core/frontend/records/frame_state.h"

namespace omc {

// Fixes the pointers within the records, for the life of the instance.
void zep_omc_int_abkd_sysinit(SpxFactorTable& spx_factors, PerBlock<fed_blk>& blocks);

// The first block of a frame starts from the defaults, and each later one from the block before.
// Its syntax then overwrites what it does not reuse.
void zep_omc_int_abkd_blkinit(const bsi_info& bsi, fed_blk& blk);
void zep_omc_int_abkd_bapflginit(const bsi_info& bsi, fed_blk& blk);
void zep_omc_int_abkd_copy(const bsi_info& bsi, const fed_blk& previous, fed_blk& current);

// Moves the cursor over all mantissas of the block, which takes its bit allocation.
int zep_omc_int_abkd_skipmants(int block, const bsi_info& bsi, const audfrm_rec& audfrm,
                               fed_blk& blk, GaqGains& gains, bs_cursor& cursor);

}  // namespace omc
