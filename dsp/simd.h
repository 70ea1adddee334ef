// The one SIMD layer: the compilers' vector extensions, which become NEON on AArch64 and SSE or
// AVX on x86-64. The types have the usual operators, also with a scalar operand, and lane access
// with []. Loads and stores need no alignment.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <utility>

#if defined(__aarch64__)
#include <arm_neon.h>
#endif

#define ZEP_INLINE inline __attribute__((always_inline))

namespace simd {

using f32x4 = float __attribute__((vector_size(16)));
using f32x8 = float __attribute__((vector_size(32)));
using i32x4 = int32_t __attribute__((vector_size(16)));
using i32x8 = int32_t __attribute__((vector_size(32)));
// For sums that must be exact to double precision; one AVX register, two NEON ones.
using f64x4 = double __attribute__((vector_size(32)));

// The widest vectors that the target holds in one register.
#if defined(__AVX2__)
using f32v = f32x8;
using i32v = i32x8;
#else
using f32v = f32x4;
using i32v = i32x4;
#endif

// Twice as many 16-bit lanes as i32v has.
using i16v = int16_t __attribute__((vector_size(sizeof(i32v))));

// Most functions below also take V = float, so that one body serves a loop and its tail.
template <class V>
inline constexpr size_t lanes = sizeof(V) / sizeof(float);
inline constexpr size_t kLanes = lanes<f32v>;

template <class V = f32v>
ZEP_INLINE V load(const void* from)
{
    V v;
    std::memcpy(&v, from, sizeof v);
    return v;
}

template <class V>
ZEP_INLINE void store(void* to, V v)
{
    std::memcpy(to, &v, sizeof v);
}

template <class V = f32v>
ZEP_INLINE V splat(float value)
{
    return value - V{};  // exact for -0 too
}

// a * b + c, rounded once.
template <class V>
ZEP_INLINE V fma(V a, V b, V c)
{
    if constexpr (lanes<V> == 1) {
        return __builtin_fmaf(a, b, c);
#if defined(__aarch64__)
    } else if constexpr (lanes<V> == 4) {
        return vfmaq_f32(c, a, b);
#elif defined(__FMA__)
    } else if constexpr (lanes<V> == 4) {
        return __builtin_ia32_vfmaddps(a, b, c);
    } else if constexpr (lanes<V> == 8) {
        return __builtin_ia32_vfmaddps256(a, b, c);
#endif
    } else {
        for (size_t i = 0; i < lanes<V>; ++i) c[i] = __builtin_fmaf(a[i], b[i], c[i]);
        return c;
    }
}

// Two independent chains in double precision, as the lanes of one register.
using f64x2 = double __attribute__((vector_size(16)));

// a * b + c in both lanes, rounded once.
ZEP_INLINE f64x2 fma(f64x2 a, f64x2 b, f64x2 c)
{
#if defined(__aarch64__)
    return vfmaq_f64(c, a, b);
#elif defined(__FMA__)
    return __builtin_ia32_vfmaddpd(a, b, c);
#else
    return f64x2{__builtin_fma(a[0], b[0], c[0]), __builtin_fma(a[1], b[1], c[1])};
#endif
}

// Four chains in double precision, as two of the above on NEON.
ZEP_INLINE f64x4 fma(f64x4 a, f64x4 b, f64x4 c)
{
#if defined(__FMA__)
    return __builtin_ia32_vfmaddpd256(a, b, c);
#else
    const auto low = [](f64x4 v) { return f64x2{v[0], v[1]}; };
    const auto high = [](f64x4 v) { return f64x2{v[2], v[3]}; };
    const f64x2 first = fma(low(a), low(b), low(c));
    const f64x2 second = fma(high(a), high(b), high(c));
    return f64x4{first[0], first[1], second[0], second[1]};
#endif
}

// a * b + c, fused where that is the fast way.
template <class V>
ZEP_INLINE V mul_add(V a, V b, V c)
{
#if defined(__aarch64__) || defined(__FMA__)
    return fma(a, b, c);
#else
    return a * b + c;
#endif
}

// Both return b when an operand is NaN, as the instructions of SSE and AVX do. Those are named
// here: against a constant, as in a clamp, GCC makes a comparison and a blend of the select.
template <class V>
ZEP_INLINE V max(V a, V b)
{
#if defined(__SSE__)
    if constexpr (std::is_same_v<V, f32x4>) return __builtin_ia32_maxps(a, b);
#endif
#if defined(__AVX__)
    if constexpr (std::is_same_v<V, f32x8>) return __builtin_ia32_maxps256(a, b);
#endif
    return a > b ? a : b;
}

template <class V>
ZEP_INLINE V min(V a, V b)
{
#if defined(__SSE__)
    if constexpr (std::is_same_v<V, f32x4>) return __builtin_ia32_minps(a, b);
#endif
#if defined(__AVX__)
    if constexpr (std::is_same_v<V, f32x8>) return __builtin_ia32_minps256(a, b);
#endif
    return a < b ? a : b;
}

// The extrema of IEEE 754, which order -0 below +0. The _nan ones return NaN when either operand
// is NaN, the _num ones only when both are. They also take double.
template <class V>
ZEP_INLINE V min_nan(V a, V b)
{
    // The two agree but for zeros and NaN, where the sign bit or the NaN of either one wins.
    using Word = std::conditional_t<std::is_same_v<V, double>, int64_t, int32_t>;
    using Bits = std::conditional_t<std::is_floating_point_v<V>, Word, decltype(a < b)>;
    return __builtin_bit_cast(
        V, __builtin_bit_cast(Bits, min(a, b)) | __builtin_bit_cast(Bits, min(b, a)));
}

// clang-format off
template <class V> ZEP_INLINE V max_nan(V a, V b) { return -min_nan(-a, -b); }
template <class V> ZEP_INLINE V min_num(V a, V b) { return min_nan(a == a ? a : b, b == b ? b : a); }  // NOLINT(misc-redundant-expression): a NaN test
template <class V> ZEP_INLINE V max_num(V a, V b) { return -min_num(-a, -b); }
// clang-format on

// NaN becomes `low`.
template <class V>
ZEP_INLINE V clamp(V v, float low, float high)
{
    return min(max(v, splat<V>(low)), splat<V>(high));
}

template <class V>
ZEP_INLINE V abs(V v)
{
    if constexpr (lanes<V> == 1) {
        return __builtin_fabsf(v);
    } else {
        using Bits = decltype(v < V{});
        return __builtin_bit_cast(V, __builtin_bit_cast(Bits, v) & INT32_MAX);
    }
}

// Lane i of the result is lane pick(i) of the concatenation of a and b.
template <class V, class Pick>
ZEP_INLINE V shuffle(V a, V b, Pick)
{
    return [&]<size_t... Lane>(std::index_sequence<Lane...>) __attribute__((always_inline))
    {
        return __builtin_shufflevector(a, b, Pick{}(Lane)...);
    }
    (std::make_index_sequence<lanes<V>>{});
}

// clang-format off
template <class V> ZEP_INLINE V reverse(V v) { return shuffle(v, v, [](size_t i) { return lanes<V> - 1 - i; }); }

// Splitting two vectors of interleaved values, and joining them again.
template <class V> ZEP_INLINE V evens(V a, V b) { return shuffle(a, b, [](size_t i) { return 2 * i; }); }
template <class V> ZEP_INLINE V odds(V a, V b) { return shuffle(a, b, [](size_t i) { return 2 * i + 1; }); }
template <class V> ZEP_INLINE V zip_low(V a, V b) { return shuffle(a, b, [](size_t i) { return i / 2 + i % 2 * lanes<V>; }); }
template <class V> ZEP_INLINE V zip_high(V a, V b) { return shuffle(a, b, [](size_t i) { return (i + lanes<V>) / 2 + i % 2 * lanes<V>; }); }

// On interleaved complex values.
template <class V> ZEP_INLINE V swap_re_im(V v) { return shuffle(v, v, [](size_t i) { return i ^ 1; }); }
template <class V> ZEP_INLINE V dup_re(V v) { return shuffle(v, v, [](size_t i) { return i / 2 * 2; }); }
template <class V> ZEP_INLINE V dup_im(V v) { return shuffle(v, v, [](size_t i) { return i | 1; }); }
template <class V> ZEP_INLINE V re_im(V re, V im) { return shuffle(re, im, [](size_t i) { return i + i % 2 * lanes<V>; }); }
template <class V> ZEP_INLINE V conj(V v) { return re_im(v, -v); }
template <class V> ZEP_INLINE V times_j(V v) { return swap_re_im(conj(v)); }
template <class V> ZEP_INLINE V cplx_mul(V a, V b) { return mul_add(a, dup_re(b), times_j(a) * dup_im(b)); }
// clang-format on

// Lane by lane into the vector type `To` of as many lanes. Floats become integers as in C, towards
// zero.
template <class To, class V>
ZEP_INLINE To convert(V v)
{
    return __builtin_convertvector(v, To);
}

// Exact, as every float is a double.
ZEP_INLINE f64x4 widen(f32x4 v)
{
#if defined(__AVX__) && !defined(__clang__)
    // One instruction, where GCC's generic form takes four; clang makes the one from either.
    return __builtin_ia32_cvtps2pd256(v);
#else
    return __builtin_convertvector(v, f64x4);
#endif
}

// Exact too, as every 32-bit integer is a double.
ZEP_INLINE f64x4 widen(i32x4 v)
{
#if defined(__AVX__) && !defined(__clang__)
    return __builtin_ia32_cvtdq2pd256(v);
#else
    return __builtin_convertvector(v, f64x4);
#endif
}

// The low 16 bits of every lane of `first`, then of `second`.
ZEP_INLINE i16v low_words(i32v first, i32v second)
{
    // The targets are little-endian, so the low half of a lane is its even word.
    return [&]<size_t... Word>(std::index_sequence<Word...>) __attribute__((always_inline))
    {
        return __builtin_shufflevector(__builtin_bit_cast(i16v, first),
                                       __builtin_bit_cast(i16v, second), (2 * Word)...);
    }
    (std::make_index_sequence<2 * kLanes>{});
}

// The two floats at `from` in the low half of a vector, and zeros in the high half.
ZEP_INLINE f32x4 load_low_half(const void* from)
{
    using Halves = uint64_t __attribute__((vector_size(16)));
    return __builtin_bit_cast(f32x4, Halves{load<uint64_t>(from), 0});
}

ZEP_INLINE void store_low_half(void* to, f32x4 v)
{
    store(to, load<uint64_t>(&v));
}

// The four signed 16-bit integers at `from`, each in a lane of its own. As for widen(), GCC's
// generic form of the conversion takes five instructions where one does.
ZEP_INLINE i32x4 load_words(const void* from)
{
    using Words = int16_t __attribute__((vector_size(16)));
    const Words words = __builtin_bit_cast(Words, load_low_half(from));
#if defined(__SSE4_1__) && !defined(__clang__)
    return __builtin_ia32_pmovsxwd128(words);
#else
    return __builtin_convertvector(__builtin_shufflevector(words, words, 0, 1, 2, 3), i32x4);
#endif
}

ZEP_INLINE f32x8 join(f32x4 low, f32x4 high)
{
    return __builtin_shufflevector(low, high, 0, 1, 2, 3, 4, 5, 6, 7);
}

// The four low lanes of an eight-lane vector, and the four high ones.
template <class V>
ZEP_INLINE auto low_half(V v)
{
    return __builtin_shufflevector(v, v, 0, 1, 2, 3);
}

template <class V>
ZEP_INLINE auto high_half(V v)
{
    return __builtin_shufflevector(v, v, 4, 5, 6, 7);
}

// The sum of the lanes, in an order that depends on the width.
template <class V>
ZEP_INLINE float sum(V v)
{
    const float low = (v[0] + v[1]) + (v[2] + v[3]);
    if constexpr (lanes<V> == 8) return low + ((v[4] + v[5]) + (v[6] + v[7]));
    return low;
}

template <class V>
ZEP_INLINE float max_lane(V v)
{
    float largest = v[0];
    for (size_t i = 1; i < lanes<V>; ++i) largest = max(v[i], largest);
    return largest;
}

// Calls body(V{}, i) over `count` floats: whole vectors first, then single floats.
//     for_each(n, [&]<class V>(V, size_t i) { store(out + i, load<V>(in + i) * gain); });
template <class Body>
ZEP_INLINE void for_each(size_t count, Body body)
{
    const size_t whole = count - count % kLanes;
    for (size_t i = 0; i < whole; i += kLanes) body(f32v{}, i);
    for (size_t i = whole; i < count; ++i) body(float{}, i);
}

}  // namespace simd
