// The exponent strategies, bandwidths and packed exponents of a block.
#pragma once

#include "decoder/core/frontend/syntax/block_reader.h"

namespace omc {

// The end bin of an uncoupled channel, and back.
inline constexpr int kMinEndBin = 73;

constexpr int bandwidth_end_bin(int chbwcod)
{
    return kMinEndBin + 3 * chbwcod;
}

constexpr int bandwidth_code(int end_bin)
{
    return (end_bin - kMinEndBin) / 3;
}

// AC-3 sends the strategies with the block, E-AC-3 with the frame. Both go on with the bandwidths
// and the two steps below.
int zep_omc_int_unpzeexpstr(const BlockReader& in);
int zep_omc_int_unpzepexpstr(const BlockReader& in, const audfrm_rec& audfrm);

// Exponents can be reused only over the bins that they were sent for.
int zep_omc_int_checkexpstr(const BlockReader& in);

// Locates the packed exponents, and reads the gain ranges between them.
void zep_omc_int_savepkexps(const BlockReader& in);

}  // namespace omc
