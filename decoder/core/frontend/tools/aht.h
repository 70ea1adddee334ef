// The adaptive hybrid transform: the six blocks of a bin are coded together, as their DCT.
#pragma once

#include <cstdint>

#include "decoder/core/frame/bit_cursor.h"
#include "decoder/core/frontend/records/frame_state.h"
#include "decoder/core/frontend/tools/aht_codebooks.h"

namespace omc {

// Reads the mantissas of a whole frame. Every block must already hold the exponents. Bins of bap 0
// are filled in block 0 only.
int zep_omc_int_ahtd_unpmants(BinRange bins, const uint8_t* baps, Dither dither, GaqGains& gains,
                              bs_cursor& cursor, const ChannelBuffers& buffers);

int zep_omc_int_ahtd_skipmants(BinRange bins, const uint8_t* baps, GaqGains& gains,
                               bs_cursor& cursor);

// The value of a bin without bits that has this exponent.
BlockFloat zep_omc_int_ahtd_getdither(Dither dither, int exponent);

// Gives that value to every bin of bap 0.
void fill_unallocated_aht_bins(BinRange bins, const uint8_t* baps, Dither dither,
                               const fed_chbuf& buffer);

// Turns one bin's coefficients into its six values, and returns the last mantissa.
int zep_omc_int_inversedct(int bin, const AhtVector& coefficients, const ChannelBuffers& buffers);

}  // namespace omc
