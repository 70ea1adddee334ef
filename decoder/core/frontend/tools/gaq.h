// Gain-adaptive quantisation, which codes the finer bins of the adaptive hybrid transform: small
// values take fewer bits under a gain of 2 or 4, and large ones follow an escape code.
#pragma once

#include <cstdint>

#include "decoder/core/frame/bit_cursor.h"
#include "decoder/core/frontend/records/frame_state.h"
#include "decoder/core/frontend/tools/aht_codebooks.h"

namespace omc {

inline constexpr int kFirstGaqBap = 8;
inline constexpr int kLastAhtBap = 19;
// In place of a gain: the bin is quantised plainly and has no escape code.
inline constexpr int kNoGaq = -1;

// Reads chgaqmod and the gain of every bin of the range.
void zep_omc_int_unpgaqgains(BinRange bins, const uint8_t* baps, bs_cursor& cursor,
                             GaqGains& gains);

// Reads the six coefficients of one bin: kOk, kErrGaqBap or kErrGaqEscape.
int zep_omc_int_unpgaqmants(int gain, int bap, bs_cursor& cursor, AhtVector& coefficients);

// Stretches a left-justified code of `bits` over the quantiser's range. `gain_index` is log2 of
// the gain; above 0 the code is a large one, which covers only the outer part of the range.
int16_t zep_omc_int_remapmant(int bap, int gain_index, int bits, int16_t code);

}  // namespace omc
