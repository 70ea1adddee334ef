// The in-place radix-4 FFT, decimating in time, for the powers of two from 16 to 4096.
//
// After a pass the work vector is G groups of M = N / G values. Value r of group g is bin
// bit_reverse(g) of the G-point transform of the inputs r, r + M, r + 2M and so on. A whole group
// thus shares its twiddles, and one table in bit-reversed order serves every pass of every length.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>

#include "common/const_math.h"
#include "dsp/fft/butterflies.h"
#include "dsp/fft/pack.h"
#include "dsp/fft/twiddles.h"
#include "dsp/fft/variant.h"

namespace tqs::fft {

// The most groups that enter a last pass, and a middle pass.
inline constexpr size_t kMaxLastGroups = 1024;
inline constexpr size_t kMaxMiddleGroups = kMaxLastGroups / 4;

inline constexpr auto kReversedBits = zep::ct::table<uint16_t, kMaxLastGroups>([](int index) {
    int reversed = 0;
    for (size_t bit = 1; bit < kMaxLastGroups; bit *= 2, index /= 2)
        reversed = 2 * reversed + index % 2;
    return reversed;
});

// Reverses the bits of an index below `count`, a power of two.
constexpr size_t bit_reverse(size_t index, size_t count)
{
    return kReversedBits[index * (kMaxLastGroups >> std::countr_zero(count))];
}

// Cosine and sine for the legs 1 to 3 of each group.
inline constexpr auto kGroupTwiddles = [] {
    std::array<std::array<tqs_cplx, 3>, kMaxMiddleGroups> table{};
    for (size_t group = 0; group < kMaxMiddleGroups; ++group) {
        for (size_t leg = 1; leg < 4; ++leg) {
            const double half_turns =
                static_cast<double>(leg * kReversedBits[group]) / (2 * kMaxLastGroups);
            table[group][leg - 1] = {static_cast<float>(zep::ct::cos_pi(half_turns)),
                                     static_cast<float>(zep::ct::sin_pi(half_turns))};
        }
    }
    return table;
}();

template <size_t Radix>
ZEP_INLINE void store_bit_reversed(tqs_cplx* first, size_t distance,
                                   const Legs<FullPack, Radix>& legs)
{
    TQS_UNROLL
    for (size_t leg = 0; leg < Radix; ++leg) {
        FullPack::store(first + bit_reverse(leg, Radix) * distance, legs[leg]);
    }
}

// Makes `Radix` groups, and applies the scaling. `work` may be `in`.
template <size_t Radix, Direction Dir, Scaling Scale>
inline void first_pass(tqs_cplx* work, const tqs_cplx* in, size_t length)
{
    const size_t distance = length / Radix;
    const float factor = 1.0f / static_cast<float>(length);
    for (size_t i = 0; i < distance; i += FullPack::kSize) {
        auto legs = load_legs<FullPack, Radix>(in + i, distance);
        if constexpr (Scale == Scaling::scaled) scale_legs(legs, factor);
        store_bit_reversed(work + i, distance, butterfly<Dir>(legs));
    }
}

// Makes four groups out of each.
template <Direction Dir>
inline void middle_pass(tqs_cplx* work, size_t groups, size_t group_size)
{
    const size_t distance = group_size / 4;
    for (size_t group = 0; group < groups; ++group, work += group_size) {
        const std::array<tqs_cplx, 3> twiddles = kGroupTwiddles[group];
        for (size_t i = 0; i < distance; i += FullPack::kSize) {
            auto legs = load_legs<FullPack, 4>(work + i, distance);
            if (group != 0) {
                TQS_UNROLL
                for (size_t leg = 1; leg < 4; ++leg) {
                    const tqs_cplx twiddle = twiddles[leg - 1];
                    legs[leg] = rotate<Dir>(legs[leg], simd::splat(twiddle.re),
                                            simd::conj(simd::splat(twiddle.im)));
                }
            }
            store_bit_reversed(work + i, distance, butterfly<Dir>(legs));
        }
    }
}

// Each group of four values gives four bins. Fetching the groups in bit-reversed order lets whole
// packs of results be stored in natural order.
template <Direction Dir>
inline void last_pass(tqs_cplx* out, const tqs_cplx* work, size_t groups,
                      const PackTwiddles* twiddles)
{
    constexpr size_t kSize = FullPack::kSize;
    for (size_t bin = 0; bin < groups; bin += kSize) {
        const tqs_cplx* const first = work + 4 * bit_reverse(bin, groups);
        Legs<FullPack, 4> legs;
        TQS_UNROLL
        for (size_t leg = 0; leg < 4; leg += kSize) {
            TQS_UNROLL
            for (size_t row = 0; row < kSize; ++row) {
                const size_t group_offset = bit_reverse(row, kSize) * (groups / kSize);
                legs[leg + row] = FullPack::load(first + 4 * group_offset + leg);
            }
            transpose<FullPack>(&legs[leg]);
        }
        rotate_legs<FullPack, Dir>(legs, twiddles, bin);
        store_legs<FullPack>(out + bin, groups, butterfly<Dir>(legs));
    }
}

// `in` may be `out` or `work`; those two must be apart. The rounding is that of the last pass.
template <size_t N, Direction Dir, Scaling Scale, Rounding Round = Rounding::nearest_float>
ZEP_INLINE void bit_reversed_transform(tqs_cplx* out, const tqs_cplx* in, tqs_cplx* work)
{
    static_assert(std::has_single_bit(N) && N >= 16 && N <= 4 * kMaxLastGroups);
    constexpr size_t kFirstRadix = std::countr_zero(N) % 2 == 0 ? 4 : 8;
    first_pass<kFirstRadix, Dir, Scale>(work, in, N);
    TQS_UNROLL
    for (size_t groups = kFirstRadix; groups < N / 4; groups *= 4)
        middle_pass<Dir>(work, groups, N / groups);
    last_pass<Dir>(out, work, N / 4, kStageTwiddles<4, N / 4, Round>.data());
}

}  // namespace tqs::fft
