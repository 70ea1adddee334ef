// Twiddle factors: their tables, computed at compile time, and the multiplication by them.
#pragma once

#include <array>
#include <cstddef>

#include "common/const_math.h"
#include "dsp/fft/pack.h"
#include "dsp/fft/variant.h"
#include "dsp/simd.h"

namespace tqs::fft {

// The radix-4 kernels of 16 points and of the mixed lengths are defined with twiddles rounded to
// six decimals, which costs them up to 2e-6 in accuracy.
enum class Rounding { nearest_float, six_decimals };

// The factors for one full pack, laid out so that multiplying needs no shuffle of the factors.
struct alignas(sizeof(FullPack::Vector)) PackTwiddles {
    float cosines[simd::kLanes];  // cos, cos for each value
    float sines[simd::kLanes];    // sin, -sin for each value
};

// v times exp(-j angle) forward and exp(+j angle) inverse, the angle given as in PackTwiddles.
template <Direction Dir, class V>
ZEP_INLINE V rotate(V v, V cosines, V sines)
{
    const V swapped = simd::swap_re_im(v);
    return simd::mul_add(Dir == Direction::forward ? swapped : -swapped, sines, v * cosines);
}

// For a stage that joins `Radix` transforms of length `Span`: leg m at bin k turns by
// m * k / (Radix * Span) of a circle. Pack after pack of bins, each with its legs from 1 up.
template <size_t Radix, size_t Span, Rounding Round>
inline constexpr auto kStageTwiddles = [] {
    constexpr size_t kPacks = (Span + FullPack::kSize - 1) / FullPack::kSize;
    const auto rounded = [](double value) {
        return static_cast<float>(
            Round == Rounding::six_decimals ? zep::ct::round(value * 1e6) / 1e6 : value);
    };
    std::array<PackTwiddles, kPacks*(Radix - 1)> table{};
    for (size_t bin = 0; bin < Span; ++bin) {
        for (size_t leg = 1; leg < Radix; ++leg) {
            const double half_turns = static_cast<double>(2 * leg * bin) / (Radix * Span);
            PackTwiddles& entry = table[bin / FullPack::kSize * (Radix - 1) + leg - 1];
            const size_t lane = 2 * (bin % FullPack::kSize);
            entry.cosines[lane] = entry.cosines[lane + 1] = rounded(zep::ct::cos_pi(half_turns));
            entry.sines[lane] = rounded(zep::ct::sin_pi(half_turns));
            entry.sines[lane + 1] = -entry.sines[lane];
        }
    }
    return table;
}();

// Applies the factors of a kStageTwiddles table to the pack that starts at `bin`.
template <class Pack, Direction Dir, size_t Radix>
ZEP_INLINE void rotate_legs(Legs<Pack, Radix>& legs, const PackTwiddles* table, size_t bin)
{
    const PackTwiddles* entries = table + bin / FullPack::kSize * (Radix - 1);
    const size_t lane = Pack::kSize == FullPack::kSize ? 0 : 2 * (bin % FullPack::kSize);
    TQS_UNROLL
    for (size_t leg = 1; leg < Radix; ++leg) {
        const PackTwiddles& entry = entries[leg - 1];
        legs[leg] = rotate<Dir>(legs[leg], Pack::load(entry.cosines + lane),
                                Pack::load(entry.sines + lane));
    }
}

}  // namespace tqs::fft
