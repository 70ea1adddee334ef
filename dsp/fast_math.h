// Cheap polynomial approximations of 2^x, log2(x) and e^x for gains, levels and scores: a cubic for
// 2^x within one octave, and a quadratic or a cubic for log2 of a mantissa in 0.5..1, all exact at
// the powers of two; a coarser parabola and a second cubic for log2; and the Taylor series of e^x
// within half an octave. Most coefficients are fixed-point values (Q15 for 2^x and the parabola,
// Q12 for the quadratic and the first cubic).
//
// The libraries were tuned with two evaluation orders of the same polynomials, and the build keeps
// the order of floating-point operations, so each order is kept here by name; the results differ by
// a rounding at most. V is float or a SIMD vector.
#pragma once

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>

#include "common/saturate.h"
#include "dsp/simd.h"

namespace tqs {

// 2^f for f in 0..1 is within 0.07 % of 1 + kLinear f + kSquare f^2 + kCube f^3.
struct Exp2Octave {
    static constexpr float kLinear = 22488 / 32768.0f;
    static constexpr float kSquare = 8350 / 32768.0f;
    static constexpr float kCube = 1930 / 32768.0f;
};

// log2(m) for m in 0.5..1: within 0.008 of kConstant + kLinear m + kSquare m^2.
struct Log2Quadratic {
    static constexpr float kConstant = -11031 / 4096.0f;
    static constexpr float kLinear = 16709 / 4096.0f;
    static constexpr float kSquare = -5678 / 4096.0f;
};

// The same within 0.0009 from a cubic.
struct Log2Cubic {
    static constexpr float kConstant = -12960 / 4096.0f;
    static constexpr float kLinear = 25104 / 4096.0f;
    static constexpr float kSquare = -17360 / 4096.0f;
    static constexpr float kCube = 5216 / 4096.0f;
};

// log2(m) for m in 0.5..1 within 0.01 of kScale (kConstant + kLinear m + kSquare m^2), whose
// coefficients are kept below 1.
struct Log2Parabola {
    static constexpr float kScale = 4;
    static constexpr float kConstant = -21845 / 32768.0f;
    static constexpr float kLinear = 32767 / 32768.0f;
    static constexpr float kSquare = -10923 / 32768.0f;
};

// Another cubic, tuned for the content analysis: log2(m) for m in 0.5..1 is within 0.001 of
// -8 (kConstant + kLinear m + kSquare m^2 + kCube m^3), whose coefficients stay below 1.
struct Log2CubicEighths {
    static constexpr float kConstant = 0.39259154f;
    static constexpr float kLinear = -0.7545026f;
    static constexpr float kSquare = 0.51502264f;
    static constexpr float kCube = -0.15321201f;
};

// 2^x, the octave's polynomial in Horner's order. Exponents beyond the range of normal floats are
// clipped, so that the power of two can be built from its bits.
template <class V>
ZEP_INLINE V fast_exp2(V x)
{
    x = simd::clamp(x, -126.0f, 127.0f);
    V whole = x;
    V power = x;
    if constexpr (simd::lanes<V> == 1) {
        whole = std::floor(x);
        power = std::bit_cast<float>((static_cast<int32_t>(whole) + 127) << 23);
    } else {
        using Ints = decltype(x < V{});
        Ints exponent = simd::convert<Ints>(x);
        exponent += simd::convert<V>(exponent) > x;  // true is -1
        whole = simd::convert<V>(exponent);
        power = __builtin_bit_cast(V, (exponent + 127) << 23);
    }
    using P = Exp2Octave;
    const V fraction = x - whole;
    const V slope = (P::kCube * fraction + P::kSquare) * fraction + P::kLinear;
    return (slope * fraction + 1.0f) * power;
}

// 2^x, the octave's polynomial as a sum of its terms, highest last. Scaled by ldexp(), so that it
// goes smoothly into the denormals and to infinity.
inline float fast_exp2_by_terms(float x)
{
    using P = Exp2Octave;
    const float whole = std::floor(x);
    const float rest = x - whole;
    const float squared = rest * rest;
    const float mantissa =
        P::kCube * (squared * rest) + (P::kSquare * squared + (P::kLinear * rest + 1));
    return std::ldexp(mantissa, zep::saturate<int>(whole));
}

template <class V>
struct SplitFloat {
    V mantissa;  // 0.5..1
    V exponent;
};

inline SplitFloat<float> split_float(float x)
{
    int exponent = 0;
    const float mantissa = std::frexp(x, &exponent);
    return {mantissa, static_cast<float>(exponent)};
}

// frexp() for a vector of positive, normal values.
ZEP_INLINE SplitFloat<simd::f32x4> split_float(simd::f32x4 x)
{
    const auto bits = __builtin_bit_cast(simd::i32x4, x);
    return {__builtin_bit_cast(simd::f32x4, (bits & 0x7FFFFF) | 126 << 23),
            simd::convert<simd::f32x4>((bits >> 23) - 126)};
}

// log2(mantissa * 2^exponent) from the quadratic, its square term taken as (kSquare m) m.
template <class V>
ZEP_INLINE V quadratic_log2(V mantissa, V exponent)
{
    using P = Log2Quadratic;
    return ((P::kLinear * mantissa + P::kConstant) + P::kSquare * mantissa * mantissa) + exponent;
}

// x > 0; 0 gives -2.69.
inline float quadratic_log2(float x)
{
    const SplitFloat<float> split = split_float(x);
    return quadratic_log2(split.mantissa, split.exponent);
}

// The same with the square term taken as kSquare (m m).
inline float quadratic_log2_by_terms(float x)
{
    using P = Log2Quadratic;
    const SplitFloat<float> split = split_float(x);
    const float mantissa = split.mantissa;
    return (P::kLinear * mantissa + P::kConstant) + P::kSquare * (mantissa * mantissa) +
           split.exponent;
}

// log2(mantissa * 2^exponent) from the cubic in Horner's order.
template <class V>
ZEP_INLINE V cubic_log2(V mantissa, V exponent)
{
    using P = Log2Cubic;
    const V slope = (P::kCube * mantissa + P::kSquare) * mantissa + P::kLinear;
    return (slope * mantissa + P::kConstant) + exponent;
}

inline float cubic_log2(float x)
{
    const SplitFloat<float> split = split_float(x);
    return cubic_log2(split.mantissa, split.exponent);
}

// log2(mantissa * 2^exponent) from the parabola, its square term taken as (kSquare m) m.
template <class V>
ZEP_INLINE V parabolic_log2(V mantissa, V exponent)
{
    using P = Log2Parabola;
    return P::kScale * (P::kLinear * mantissa + P::kConstant + P::kSquare * mantissa * mantissa) +
           exponent;
}

// -log2(mantissa) / 8 for a mantissa in 0.5..1, from the content analysis' cubic in Horner's order.
inline float negative_eighth_log2(float mantissa)
{
    using P = Log2CubicEighths;
    return ((P::kCube * mantissa + P::kSquare) * mantissa + P::kLinear) * mantissa + P::kConstant;
}

// e^x for |x| up to ln(2) / 2 from its Taylor series up to x^6, in Horner's order: within 3e-7.
inline float series_exp(float x)
{
    constexpr std::array kCoefficients{1 / 120.0f, 1 / 24.0f, 1 / 6.0f, 1 / 2.0f, 1.0f, 1.0f};
    float sum = 1 / 720.0f;
    for (const float coefficient : kCoefficients) sum = sum * x + coefficient;
    return sum;
}

}  // namespace tqs
