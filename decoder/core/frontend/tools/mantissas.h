// Reads the quantised mantissas of one channel of one block.
#pragma once

#include <cstdint>

#include "decoder/core/frame/bit_cursor.h"
#include "decoder/core/frontend/records/channel_block.h"

namespace omc {

inline void zep_omc_int_mntd_blkinit(MantissaGroups& groups)
{
    groups = {};
}

// Fills the Q15 mantissas of the range, those without bits as fill_unallocated_bins() does.
void zep_omc_int_mntd_unp(BinRange bins, const uint8_t* baps, Dither dither, MantissaGroups& groups,
                          bs_cursor& cursor, const fed_chbuf& buffer);

void zep_omc_int_mntd_skip(BinRange bins, const uint8_t* baps, MantissaGroups& groups,
                           bs_cursor& cursor);

// Gives the bins of bap 0 dither under their exponents, or makes them exact zeros.
void fill_unallocated_bins(BinRange bins, const uint8_t* baps, Dither dither,
                           const fed_chbuf& buffer);

}  // namespace omc
