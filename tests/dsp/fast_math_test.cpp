/*
 * Measures the fast exponentials and logarithms against the standard library in double precision.
 * A sweep over x compares both directions, computing 2^x and then recovering x from it, and
 * further tests compare vector lanes with scalar results and probe exponents outside the normal
 * float range.
 */
#include "dsp/fast_math.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace tqs {
namespace {

// Every form against double precision, over exponents of both signs in steps of 1/64.
TEST(FastMath, EachFormStaysWithinItsBoundAndIsExactAtPowersOfTwo)
{
    // The step 1/64 is exact in binary, so the running sum never rounds and lands exactly on each
    // whole number.
    for (float x = -20; x <= 20; x += 1.0f / 64) {
        const double power = std::exp2(double{x});
        const auto power_f = static_cast<float>(power);
        const bool is_whole = x == std::floor(x);
        // A tolerance of 0 at whole x turns the checks that use it into exact equality.
        const double exact_tolerance = is_whole ? 0 : 1;
        ASSERT_NEAR(fast_exp2(x) / power, 1, 7e-4 * exact_tolerance) << x;
        ASSERT_NEAR(fast_exp2_by_terms(x) / power, 1, 7e-4 * exact_tolerance) << x;
        ASSERT_NEAR(quadratic_log2(power_f), x, 8e-3 * exact_tolerance) << x;
        ASSERT_NEAR(quadratic_log2_by_terms(power_f), x, 8e-3 * exact_tolerance) << x;
        ASSERT_NEAR(cubic_log2(power_f), x, 9e-4 * exact_tolerance) << x;
        const SplitFloat<float> split = split_float(power_f);
        ASSERT_NEAR(parabolic_log2(split.mantissa, split.exponent), x, 0.01) << x;
        // The function yields minus one eighth of the logarithm, so multiplying by -8 restores it
        // before the exponent is added.
        ASSERT_NEAR(split.exponent - 8 * negative_eighth_log2(split.mantissa), x, 1e-3) << x;
        // The two orders of one polynomial part by a rounding or two.
        ASSERT_NEAR(fast_exp2(x) / fast_exp2_by_terms(x), 1, 0x1p-22) << x;
    }
}

TEST(FastMath, SeriesExponentialWithinHalfAnOctave)
{
    // Half an octave is ln 2 / 2, about 0.3466, where the exponential reaches the square root of
    // 2.
    const double reach = std::numbers::ln2 / 2;
    for (double x = -reach; x <= reach; x += reach / 256) {
        ASSERT_NEAR(series_exp(static_cast<float>(x)) / std::exp(x), 1, 3e-7) << x;
    }
}

TEST(FastMath, VectorsGiveTheScalarsLaneByLane)
{
    const simd::f32x4 exponents{-3.75f, -0.125f, 0.5f, 7.9375f};
    const simd::f32x4 powers = fast_exp2(exponents);
    const SplitFloat<simd::f32x4> split = split_float(powers);
    const simd::f32x4 quadratic = quadratic_log2(split.mantissa, split.exponent);
    const simd::f32x4 cubic = cubic_log2(split.mantissa, split.exponent);
    for (int lane = 0; lane < 4; ++lane) {
        // Equality is exact: a lane may not round differently from the scalar form.
        EXPECT_EQ(powers[lane], fast_exp2(exponents[lane]));
        EXPECT_EQ(quadratic[lane], quadratic_log2(powers[lane]));
        EXPECT_EQ(cubic[lane], cubic_log2(powers[lane]));
    }
}

TEST(FastMath, ExponentsBeyondTheNormalFloats)
{
    // Clipped in Horner's form; through the denormals to zero and to infinity in the other.
    EXPECT_EQ(fast_exp2(1e9f), std::exp2(127.0f));
    // The lower clip is 2^-126, the smallest normal float. The other form below still reaches
    // 2^-140, which only a denormal can hold.
    EXPECT_EQ(fast_exp2(-1e9f), std::exp2(-126.0f));
    EXPECT_EQ(fast_exp2_by_terms(-140), std::exp2(-140.0f));
    EXPECT_EQ(fast_exp2_by_terms(-1e9f), 0);
    EXPECT_TRUE(std::isinf(fast_exp2_by_terms(1e9f)));
}

}  // namespace
}  // namespace tqs
