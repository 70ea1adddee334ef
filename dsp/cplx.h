// Scalar arithmetic on tqs_cplx. Unlike std::complex it spends nothing on infinities.
#pragma once

#include "common/const_math.h"
#include "zepdec/dsp/types.h"

// clang-format off
constexpr tqs_cplx operator+(tqs_cplx a, tqs_cplx b) { return {a.re + b.re, a.im + b.im}; }
constexpr tqs_cplx operator-(tqs_cplx a, tqs_cplx b) { return {a.re - b.re, a.im - b.im}; }
constexpr tqs_cplx operator-(tqs_cplx a) { return {-a.re, -a.im}; }
constexpr tqs_cplx operator*(tqs_cplx a, float gain) { return {a.re * gain, a.im * gain}; }
constexpr tqs_cplx operator*(float gain, tqs_cplx a) { return a * gain; }
constexpr tqs_cplx operator*(tqs_cplx a, tqs_cplx b)
{
    return {a.re * b.re - a.im * b.im, a.re * b.im + a.im * b.re};
}
constexpr tqs_cplx& operator+=(tqs_cplx& a, tqs_cplx b) { return a = a + b; }
constexpr tqs_cplx& operator-=(tqs_cplx& a, tqs_cplx b) { return a = a - b; }
constexpr tqs_cplx& operator*=(tqs_cplx& a, float gain) { return a = a * gain; }

namespace tqs {

constexpr tqs_cplx conj(tqs_cplx a) { return {a.re, -a.im}; }
constexpr tqs_cplx times_j(tqs_cplx a) { return {-a.im, a.re}; }
constexpr float power(tqs_cplx a) { return a.re * a.re + a.im * a.im; }

// A complex vector seen as its interleaved floats, and the other way round.
inline float* floats(tqs_cplx* vector) { return reinterpret_cast<float*>(vector); }
inline const float* floats(const tqs_cplx* vector) { return reinterpret_cast<const float*>(vector); }
inline tqs_cplx* as_complex(float* values) { return reinterpret_cast<tqs_cplx*>(values); }
// clang-format on

// e^(j pi half_turns), for tables.
constexpr tqs_cplx phasor(double half_turns)
{
    return {static_cast<float>(zep::ct::cos_pi(half_turns)),
            static_cast<float>(zep::ct::sin_pi(half_turns))};
}

}  // namespace tqs
