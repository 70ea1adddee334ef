// Rematrixing: bands of a 2/0 frame that carry the sum and the difference of left and right.
#pragma once

#include <array>

#include "decoder/core/frontend/records/audio_block.h"

namespace omc {

inline constexpr std::array<BinRange, kRematrixBands> zep_omc_int_mtx_rematbnds{
    {{13, 25}, {25, 37}, {37, 61}, {61, kMaxEndBin}}};

void zep_omc_int_mtxd_copy(const mtxd_blk& previous, mtxd_blk& current);

// Restores left and right in the flagged bands, below the bin `limit`.
void zep_omc_int_mtxd_decexm(int limit, const mtxd_blk& rematrix, const fed_chbuf& left,
                             const fed_chbuf& right);

}  // namespace omc
