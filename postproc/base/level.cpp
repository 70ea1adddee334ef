/*
 * Turns arrays of scaled levels into linear gains, and forms bounded ratios.
 */
#include "postproc/base/level.h"

namespace nuv {

void NUV_TVOX_PVT_gain_ramp(float* out, const float* in, size_t count, float scale)
{
    simd::for_each(count, [&]<class V>(V, size_t i) {
        simd::store(out + i, fast_exp2(simd::load<V>(in + i) * scale));
    });
}

float NUV_TVOX_PVT_ratio_clip(float numerator, float denominator)
{
    constexpr float kSmallestDenominator = 5e-9f;
    // Testing the magnitude also catches small negative denominators, before the division could
    // give infinity or NaN.
    if (std::abs(denominator) <= kSmallestDenominator) return 0;
    return std::clamp(numerator / denominator, -1.0f, 1.0f);
}

}  // namespace nuv
