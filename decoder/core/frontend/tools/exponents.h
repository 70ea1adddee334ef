// Differentially coded exponents (A/52 clause 7.1).
#pragma once

#include <array>
#include <cstdint>

#include "decoder/core/frame/bit_cursor.h"
#include "decoder/core/frontend/records/channel_block.h"
#include "decoder/core/frontend/tools/quantisers.h"

namespace omc {

// Bins that share an exponent, by strategy.
inline constexpr std::array<int, 4> zep_omc_int_grpsz_tab{0, 1, 2, 4};

// An absolute exponent is followed by groups of three steps, each from -2 to 2.
inline constexpr int kAbsoluteExponentBits = 4;
inline constexpr int kExponentGroupBits = 7;
inline constexpr int kMaxExponentStep = 2;
inline constexpr GroupCode kExponentGroup{2 * kMaxExponentStep + 1, 3};

constexpr int packed_exponent_bits(int group_count)
{
    return kAbsoluteExponentBits + kExponentGroupBits * group_count;
}

// Notes where the exponents of a strategy other than reuse lie, and skips them.
void zep_omc_int_expd_saveptrs(int expstr, BinRange bins, bool is_coupling, bs_cursor& cursor,
                               expd_pkexp& packed);

// Writes the exponents of the range, also when it returns kErrExponent for an invalid group code or
// an exponent outside 0..kMaxExponent.
int zep_omc_int_expd_unp(BinRange bins, const expd_pkexp& packed, int16_t* exponents);

}  // namespace omc
