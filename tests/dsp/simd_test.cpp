/*
 * Compares the vector helpers lane by lane with scalar arithmetic. One template check runs at four
 * and eight lanes on interleaved complex values, splitting them into real and imaginary parts,
 * multiplying them and joining them again; a separate test covers widening to double.
 */
#include "dsp/simd.h"

#include <cmath>

#include <gtest/gtest.h>

#include "dsp/cplx.h"

namespace {

template <class V>
void check_shuffles()
{
    constexpr size_t kLanes = simd::lanes<V>;
    tqs_cplx values[kLanes];
    // Small distinct integers, so a misplaced lane shows and the products are exact in float.
    for (size_t i = 0; i < kLanes; ++i) values[i] = {float(i + 1), -float(i * i)};
    const V first = simd::load<V>(values);
    const V second = simd::load<V>(values + kLanes / 2);
    const V re = simd::evens(first, second);
    const V im = simd::odds(first, second);
    const V products = simd::cplx_mul(first, second);
    for (size_t i = 0; i < kLanes; ++i) {
        // With four lanes, i = 3 gives values[1] * values[3] and takes its imaginary part.
        const tqs_cplx product = values[i / 2] * values[(i + kLanes) / 2];
        EXPECT_EQ(products[i], i % 2 ? product.im : product.re);
        EXPECT_EQ(simd::reverse(re)[i], values[kLanes - 1 - i].re);
        EXPECT_EQ(simd::abs(im)[i], -values[i].im);
        EXPECT_EQ(simd::zip_low(re, im)[i], first[i]);
        EXPECT_EQ(simd::zip_high(re, im)[i], second[i]);
    }
    EXPECT_EQ(simd::sum(re), kLanes * (kLanes + 1) / 2);
    EXPECT_EQ(simd::max_lane(re), kLanes);
}

TEST(Simd, ShufflesAndComplexProductsMatchScalarCodeAtBothWidths)
{
    check_shuffles<simd::f32x4>();
    check_shuffles<simd::f32x8>();
}

TEST(Simd, WideningKeepsEveryLaneExactlyInPlace)
{
    const simd::f32x4 values{0x1.fffffep127f, -0x1p-149f, 1.0f / 3, -0.0f};
    const simd::f64x4 wide = simd::widen(values);
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(wide[i], double{values[i]});
        // -0.0 == 0.0 holds, so the sign needs a check of its own.
        EXPECT_EQ(std::signbit(wide[i]), std::signbit(values[i]));
    }
}

}  // namespace
