// The bit allocation parameters of a block. Each step marks the channels whose allocation it
// changes.
#pragma once

#include "decoder/core/frontend/syntax/block_reader.h"

namespace omc {

// Sets the parameters that E-AC-3 implies when a frame does not send them.
void set_default_allocation_parameters(btad_blkbai& bai);

// AC-3, with its delta bit allocation.
int zep_omc_int_unpzebai(const BlockReader& in);
// E-AC-3, without.
int zep_omc_int_unpzepbai(const BlockReader& in, audfrm_rec& audfrm);
int zep_omc_int_unpdeltbai(const BlockReader& in);

// Whether every SNR offset of the block is 0.
bool zep_omc_int_abk_calcminsnrflg(int nchans, const fed_blk& blk);
void update_minimum_snr_flag(const BlockReader& in);

}  // namespace omc
