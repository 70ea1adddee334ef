/*
 * Approximates 2^x and log2(x) with low-order polynomials. Each scalar function splits its
 * argument into a whole exponent and a remainder, runs the polynomial on the remainder and puts
 * the exponent back. The product and array forms of 2^x go through the scalar one.
 */
#include "decoder/objects/render/base/fast_math.h"

#include <cmath>

#include "common/saturate.h"

namespace omc {

float zep_omc_int_hdr_P2powP(float x)
{
    constexpr float kLinear = 22488 / 32768.0f;
    constexpr float kSquare = 8350 / 32768.0f;
    constexpr float kCube = 1930 / 32768.0f;
    const float whole = std::floor(x);
    // In [0, 1) for negative x too: -1.25 gives whole -2 and rest 0.75.
    const float rest = x - whole;
    const float squared = rest * rest;
    // As rest nears 1 the terms add up to 2, so the curve has no jump at whole x.
    const float mantissa = kCube * (squared * rest) + (kSquare * squared + (kLinear * rest + 1));
    return std::ldexp(mantissa, zep::saturate<int>(whole));
}

float zep_omc_int_hdr_P2powLP(float a, float b)
{
    return zep_omc_int_hdr_P2powP(a * b);
}

void zep_omc_int_hdr_vec_P2powPLPU(float* out, const float* in, uint32_t count, float scale)
{
    for (uint32_t i = 0; i < count; ++i) out[i] = zep_omc_int_hdr_P2powLP(in[i], scale);
}

float zep_omc_int_hdr_Plog2P(float x)
{
    constexpr float kConstant = -11031 / 4096.0f;
    constexpr float kLinear = 16709 / 4096.0f;
    constexpr float kSquare = -5678 / 4096.0f;
    int exponent = 0;
    const float mantissa = std::frexp(x, &exponent);
    // At mantissa 0.5 the polynomial is -1, so 8 = 0.5 * 2^4 gives -1 + 4 = 3.
    return (kLinear * mantissa + kConstant) + kSquare * (mantissa * mantissa) +
           static_cast<float>(exponent);
}

float zep_omc_int_hdr_Plog2P_poly3(float x)
{
    constexpr float kConstant = -12960 / 4096.0f;
    constexpr float kLinear = 25104 / 4096.0f;
    constexpr float kSquare = -17360 / 4096.0f;
    constexpr float kCube = 5216 / 4096.0f;
    int exponent = 0;
    const float mantissa = std::frexp(x, &exponent);
    const float squared = mantissa * mantissa;
    return kCube * (squared * mantissa) + ((kLinear * mantissa + kConstant) + kSquare * squared) +
           static_cast<float>(exponent);
}

}  // namespace omc
