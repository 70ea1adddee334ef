// The DFTs of 2, 3, 4, 5, 6 and 8 points, on vectors of interleaved complex values.
#pragma once

#include <array>

#include "dsp/fft/pack.h"
#include "dsp/fft/variant.h"
#include "dsp/simd.h"

namespace tqs::fft {

inline constexpr float kCos45 = 0.70710677f;
inline constexpr float kSin60 = 0.8660254f;
inline constexpr float kCos72 = 0.309017f;
inline constexpr float kSin72 = 0.95105654f;
inline constexpr float kCos144 = -0.809017f;
inline constexpr float kSin144 = 0.58778524f;

// base + gain * v, with v turned by a quarter: times -j forward, times +j inverse. The signs ride
// on the gain, so the turn costs only the exchange of the two parts.
template <Direction Dir, class V>
ZEP_INLINE V add_turned(V base, V v, float gain = 1)
{
    const V gains = simd::splat<V>(Dir == Direction::forward ? gain : -gain);
    return simd::mul_add(simd::swap_re_im(v), simd::conj(gains), base);
}

template <Direction Dir, class V>
ZEP_INLINE V subtract_turned(V base, V v, float gain = 1)
{
    return add_turned<Dir>(base, v, -gain);
}

template <class V>
ZEP_INLINE V add_scaled(V base, V v, float gain)
{
    return simd::mul_add(v, simd::splat<V>(gain), base);
}

template <Direction, class V>
ZEP_INLINE std::array<V, 2> butterfly(const std::array<V, 2>& x)
{
    return {x[0] + x[1], x[0] - x[1]};
}

template <Direction Dir, class V>
ZEP_INLINE std::array<V, 3> butterfly(const std::array<V, 3>& x)
{
    const V sum = x[1] + x[2];
    const V difference = x[1] - x[2];
    const V middle = add_scaled(x[0], sum, -0.5f);
    return {x[0] + sum, add_turned<Dir>(middle, difference, kSin60),
            subtract_turned<Dir>(middle, difference, kSin60)};
}

template <Direction Dir, class V>
ZEP_INLINE std::array<V, 4> butterfly(const std::array<V, 4>& x)
{
    const V even_sum = x[0] + x[2];
    const V even_difference = x[0] - x[2];
    const V odd_sum = x[1] + x[3];
    const V odd_difference = x[1] - x[3];
    return {even_sum + odd_sum, add_turned<Dir>(even_difference, odd_difference),
            even_sum - odd_sum, subtract_turned<Dir>(even_difference, odd_difference)};
}

template <Direction Dir, class V>
ZEP_INLINE std::array<V, 5> butterfly(const std::array<V, 5>& x)
{
    const V outer_sum = x[1] + x[4];
    const V inner_sum = x[2] + x[3];
    const V outer_difference = x[1] - x[4];
    const V inner_difference = x[2] - x[3];
    // Outputs k and 5 - k share their cosine terms and have opposite sine terms.
    const V cosines1 = add_scaled(add_scaled(x[0], inner_sum, kCos144), outer_sum, kCos72);
    const V cosines2 = add_scaled(add_scaled(x[0], inner_sum, kCos72), outer_sum, kCos144);
    const V sines1 = add_scaled(inner_difference * kSin144, outer_difference, kSin72);
    const V sines2 = add_scaled(outer_difference * kSin144, inner_difference, -kSin72);
    return {inner_sum + (x[0] + outer_sum), add_turned<Dir>(cosines1, sines1),
            add_turned<Dir>(cosines2, sines2), subtract_turned<Dir>(cosines2, sines2),
            subtract_turned<Dir>(cosines1, sines1)};
}

template <Direction Dir, class V>
ZEP_INLINE std::array<V, 6> butterfly(const std::array<V, 6>& x)
{
    // 2 and 3 have no common factor, so with the pairs in this order nothing needs rotating.
    const auto sums = butterfly<Dir>(std::array{x[0] + x[3], x[2] + x[5], x[4] + x[1]});
    const auto differences = butterfly<Dir>(std::array{x[0] - x[3], x[2] - x[5], x[4] - x[1]});
    return {sums[0], differences[1], sums[2], differences[0], sums[1], differences[2]};
}

template <Direction Dir, class V>
ZEP_INLINE std::array<V, 8> butterfly(const std::array<V, 8>& x)
{
    const auto even = butterfly<Dir>(std::array{x[0], x[2], x[4], x[6]});
    const auto odd = butterfly<Dir>(std::array{x[1], x[3], x[5], x[7]});
    // Turned by one and by three eighths, but still too long by the root of 2.
    const V odd1 = add_turned<Dir>(odd[1], odd[1]);
    const V odd3 = add_turned<Dir>(-odd[3], odd[3]);
    return {even[0] + odd[0],
            add_scaled(even[1], odd1, kCos45),
            add_turned<Dir>(even[2], odd[2]),
            add_scaled(even[3], odd3, kCos45),
            even[0] - odd[0],
            add_scaled(even[1], odd1, -kCos45),
            subtract_turned<Dir>(even[2], odd[2]),
            add_scaled(even[3], odd3, -kCos45)};
}

// A whole transform that is a single butterfly. It reads all of `in` before it writes `out`.
template <size_t N, Direction Dir, Scaling Scale>
ZEP_INLINE void direct_transform(tqs_cplx* out, const tqs_cplx* in)
{
    auto legs = butterfly<Dir>(load_legs<SinglePack, N>(in, 1));
    if constexpr (Scale == Scaling::scaled) scale_legs(legs, 1.0f / N);
    store_legs<SinglePack>(out, 1, legs);
}

}  // namespace tqs::fft
