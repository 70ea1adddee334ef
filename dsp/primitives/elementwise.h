// What the element-wise primitives are made of.
#pragma once

#include <bit>
#include <concepts>
#include <cstddef>
#include <cstdint>

#include "dsp/simd.h"
#include "zepdec/dsp/forms.h"

namespace tqs {

inline constexpr int kMantissaBits = 23;
inline constexpr int kExponentBias = 127;

// 2^shift, for shifts in -126..127. The arithmetic wraps, so a negated unsigned shift works too.
constexpr float power_of_two(std::integral auto shift)
{
    return std::bit_cast<float>((static_cast<uint32_t>(shift) + kExponentBias) << kMantissaBits);
}

// out[i] = op(in[i]...), where `op` takes vectors as well as single floats.
template <class Op>
ZEP_INLINE void map(float* out, size_t count, Op op, const std::same_as<float> auto*... in)
{
    simd::for_each(
        count, [&]<class V>(V, size_t i) { simd::store(out + i, op(simd::load<V>(in + i)...)); });
}

template <class Op>
ZEP_INLINE void map_block(float* out, Op op, const std::same_as<float> auto*... in)
{
    map(out, TQS_BLOCK_LENGTH, op, in...);
}

ZEP_INLINE void scale(float* out, const float* in, float gain, size_t count)
{
    map(
        out, count, [gain](auto x) { return x * gain; }, in);
}

// sum[i] = fma(in[i], gain, sum[i])
ZEP_INLINE void add_scaled(float* sum, const float* in, float gain, size_t count)
{
    const auto add = [gain]<class V>(V x, V old) {
        return simd::fma(x, simd::splat<V>(gain), old);
    };
    map(sum, count, add, in, sum);
}

}  // namespace tqs
