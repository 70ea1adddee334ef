// Packs: a few consecutive complex values in one vector, interleaved as they are in memory.
//
// Data keep this one layout through all stages, so any length can be covered by full packs and a
// tail of single values, with the same arithmetic for both.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "dsp/simd.h"
#include "zepdec/dsp/types.h"

// For the loops over the legs of a butterfly, whose values must end up in registers.
#define TQS_UNROLL _Pragma("GCC unroll 8")

namespace tqs::fft {

struct FullPack {
    using Vector = simd::f32v;
    static constexpr size_t kSize = simd::kLanes / 2;

    static ZEP_INLINE Vector load(const void* from) { return simd::load<Vector>(from); }
    static ZEP_INLINE void store(void* to, Vector values) { simd::store(to, values); }
};

// One value in the low half of a vector.
struct SinglePack {
    using Vector = simd::f32x4;
    static constexpr size_t kSize = 1;

    static ZEP_INLINE Vector load(const void* from) { return simd::load_low_half(from); }
    static ZEP_INLINE void store(void* to, Vector values) { simd::store_low_half(to, values); }
};

// Calls body(Pack{}, i) over `count` complex values: full packs first, then single values.
template <class Body>
ZEP_INLINE void for_each_pack(size_t count, Body body)
{
    const size_t whole = count - count % FullPack::kSize;
    for (size_t i = 0; i < whole; i += FullPack::kSize) body(FullPack{}, i);
    for (size_t i = whole; i < count; ++i) body(SinglePack{}, i);
}

// The inputs or outputs of as many butterflies as a pack has values.
template <class Pack, size_t Radix>
using Legs = std::array<typename Pack::Vector, Radix>;

template <class Pack, size_t Radix>
ZEP_INLINE Legs<Pack, Radix> load_legs(const tqs_cplx* first, size_t distance)
{
    Legs<Pack, Radix> legs;
    TQS_UNROLL
    for (size_t leg = 0; leg < Radix; ++leg) legs[leg] = Pack::load(first + leg * distance);
    return legs;
}

template <class Pack, size_t Radix>
ZEP_INLINE void store_legs(tqs_cplx* first, size_t distance, const Legs<Pack, Radix>& legs)
{
    TQS_UNROLL
    for (size_t leg = 0; leg < Radix; ++leg) Pack::store(first + leg * distance, legs[leg]);
}

template <class V, size_t Radix>
ZEP_INLINE void scale_legs(std::array<V, Radix>& legs, float factor)
{
    TQS_UNROLL
    for (V& leg : legs) leg *= factor;
}

// Of every two neighbouring blocks of `Block` floats, exchanges the second in `upper` with the
// first in `lower`.
template <size_t Block, class V>
ZEP_INLINE void exchange_blocks(V& upper, V& lower)
{
    constexpr size_t kToLower = simd::lanes<V> - Block;
    const V firsts =
        simd::shuffle(upper, lower, [](size_t i) { return i + i / Block % 2 * kToLower; });
    lower =
        simd::shuffle(upper, lower, [](size_t i) { return i + Block + i / Block % 2 * kToLower; });
    upper = firsts;
}

// Transposes the square of complex values in rows[0 .. Pack::kSize - 1].
template <class Pack>
ZEP_INLINE void transpose(typename Pack::Vector* rows)
{
    if constexpr (Pack::kSize >= 2) exchange_blocks<2>(rows[0], rows[1]);
    if constexpr (Pack::kSize == 4) {
        exchange_blocks<2>(rows[2], rows[3]);
        exchange_blocks<4>(rows[0], rows[2]);
        exchange_blocks<4>(rows[1], rows[3]);
    }
}

}  // namespace tqs::fft
