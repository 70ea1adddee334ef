// Block-floating-point arithmetic, in which all coding tools of the front end combine coefficients.
// A result is normalised: its mantissa is at least half scale, or it is an exact zero.
#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>

#include "decoder/core/frontend/records/channel_block.h"

namespace omc {

inline constexpr int kQ15Bits = 15;
inline constexpr BlockFloat kExactZero{0, kMaxExponent};

// A Q30 value; one beyond full scale clips.
inline BlockFloat normalise_q30(int value, int exponent)
{
    value = std::clamp(value, -(1 << 30), (1 << 30) - 1);
    const int shift = std::countl_zero(static_cast<uint32_t>(value ^ (value >> 31))) - 2;
    return {value << shift >> kQ15Bits, value == 0 ? kExactZero.exponent : exponent + shift};
}

// A Q15 value of up to twice full scale.
inline BlockFloat normalise_q15(int value, int exponent)
{
    return normalise_q30(value << (kQ15Bits - 1), exponent - 1);
}

inline BlockFloat multiply(BlockFloat a, BlockFloat b)
{
    return normalise_q30(a.mantissa * b.mantissa, a.exponent + b.exponent);
}

inline BlockFloat times_power_of_two(BlockFloat value, int octaves)
{
    return {value.mantissa, value.exponent - octaves};
}

// The mantissa for an exponent that is not above the value's own.
inline int aligned_mantissa(BlockFloat value, int exponent)
{
    const int shift = value.exponent - exponent;
    return shift > kQ15Bits ? 0 : value.mantissa >> shift;
}

inline BlockFloat add(BlockFloat a, BlockFloat b)
{
    const int exponent = std::min(a.exponent, b.exponent);
    return normalise_q15(aligned_mantissa(a, exponent) + aligned_mantissa(b, exponent), exponent);
}

inline BlockFloat subtract(BlockFloat a, BlockFloat b)
{
    const int exponent = std::min(a.exponent, b.exponent);
    return normalise_q15(aligned_mantissa(a, exponent) - aligned_mantissa(b, exponent), exponent);
}

inline BlockFloat load_bin(const fed_chbuf& buffer, int bin)
{
    return {buffer.q15[bin], buffer.exponents[bin]};
}

inline void store_bin(const fed_chbuf& buffer, int bin, BlockFloat value)
{
    buffer.q15[bin] = static_cast<int16_t>(value.mantissa);
    buffer.exponents[bin] = static_cast<int16_t>(value.exponent);
}

// `to` may be `from`.
inline void scale_bins(BinRange bins, const fed_chbuf& from, BlockFloat factor, const fed_chbuf& to)
{
    for (int bin = bins.start; bin < bins.end; ++bin) {
        store_bin(to, bin, multiply(load_bin(from, bin), factor));
    }
}

}  // namespace omc
