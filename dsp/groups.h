// Vector access to the data of filterbanks and transforms, which come in groups of four.
#pragma once

#include <array>
#include <cstddef>

#include "dsp/simd.h"
#include "zepdec/dsp/types.h"

namespace tqs {

inline constexpr size_t kGroup = 4;

// Calls body(V{}, i) over `count` floats, a multiple of four, with the widest vectors that fit.
template <class Body>
ZEP_INLINE void for_each_group(size_t count, Body body)
{
    size_t i = 0;
    for (; i + simd::kLanes <= count; i += simd::kLanes) body(simd::f32v{}, i);
    if constexpr (simd::kLanes > kGroup) {
        if (i < count) body(simd::f32x4{}, i);
    }
}

// A vector from groups that lie `stride` floats apart.
template <class V>
ZEP_INLINE V load_groups(const float* first, size_t stride)
{
    const auto low = simd::load<simd::f32x4>(first);
    if constexpr (simd::lanes<V> == kGroup) {
        return low;
    } else {
        return simd::join(low, simd::load<simd::f32x4>(first + stride));
    }
}

// One complex value in each lane.
template <class V>
struct Planar {
    V re;
    V im;

    ZEP_INLINE static Planar load(const tqs_cplx* from)
    {
        const V low = simd::load<V>(from);
        const V high = simd::load<V>(from + simd::lanes<V> / 2);
        return {simd::evens(low, high), simd::odds(low, high)};
    }

    // From entry `index` on, of a table that holds four real parts, then their imaginary parts.
    ZEP_INLINE static Planar load_twiddles(const float* table, size_t index)
    {
        return {load_groups<V>(table + 2 * index, 2 * kGroup),
                load_groups<V>(table + 2 * index + kGroup, 2 * kGroup)};
    }

    ZEP_INLINE void store(tqs_cplx* to) const
    {
        simd::store(to, simd::zip_low(re, im));
        simd::store(to + simd::lanes<V> / 2, simd::zip_high(re, im));
    }

    ZEP_INLINE Planar operator*(Planar other) const
    {
        return {simd::mul_add(re, other.re, -(im * other.im)),
                simd::mul_add(re, other.im, im * other.re)};
    }

    ZEP_INLINE Planar reversed() const { return {simd::reverse(re), simd::reverse(im)}; }
    ZEP_INLINE Planar conj() const { return {re, -im}; }

    // Times j^Turns.
    template <int Turns>
    ZEP_INLINE Planar turned() const
    {
        if constexpr (Turns == 0) {
            return *this;
        } else {
            return Planar{-im, re}.template turned<Turns - 1>();
        }
    }
};

// Where such a table keeps the real part of an entry; the imaginary part follows kGroup later.
constexpr size_t twiddle_offset(size_t index)
{
    return index / kGroup * 2 * kGroup + index % kGroup;
}

constexpr tqs_cplx twiddle_at(const float* table, size_t index)
{
    return {table[twiddle_offset(index)], table[twiddle_offset(index) + kGroup]};
}

// The table whose entry q is {real(q), imaginary(q)}.
template <size_t Entries, class Real, class Imaginary>
constexpr std::array<float, 2 * Entries> twiddle_table(Real real, Imaginary imaginary)
{
    std::array<float, 2 * Entries> table{};
    for (size_t q = 0; q < Entries; ++q) {
        table[twiddle_offset(q)] = static_cast<float>(real(static_cast<double>(q)));
        table[twiddle_offset(q) + kGroup] = static_cast<float>(imaginary(static_cast<double>(q)));
    }
    return table;
}

}  // namespace tqs
