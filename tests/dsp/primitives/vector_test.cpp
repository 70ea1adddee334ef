/*
 * Checks the real and complex vector routines, and a few library helpers, against scalar formulas
 * or double-precision references. Tables of calls are run at several lengths, including zero, on
 * buffers that hold the input beforehand. Further tests fix what differs between the flex and
 * strict forms, namely the treatment of NaN and the order of summation, and the limits of shifts,
 * headroom and tolerance.
 */
#include "zepdec/dsp/vector.h"

#include <array>
#include <cmath>
#include <complex>
#include <functional>

#include "tests/dsp/primitives/support.h"
#include "tests/dsp/transform_support.h"
#include "zepdec/dsp/complex_vector.h"
#include "zepdec/dsp/library.h"

namespace test {
namespace {

// Whole vectors with a remainder, a remainder alone, and nothing.
constexpr uint32_t kLengths[] = {19, 3, 0};

TEST(Library, HalfPowerIsAccurateAndWraps)
{
    double worst = 0;
    // The function gives 2^(-x / 32768), so it falls from 1 at x = 0 to just above 0.5 at x =
    // 32767; x = 16384 gives about 0.7071.
    for (int x = 0; x < 32768; ++x)
        worst = std::max(worst, std::abs(TQS_Lpow05I16(x) - std::exp2(-x / 32768.0)));
    EXPECT_LT(worst, 5e-7);
    // The argument wraps with a period of 32768, so 32768 acts as 0 and gives 1, not 0.5.
    EXPECT_EQ(TQS_Lpow05I16(32768), 1);
    EXPECT_EQ(TQS_Lpow05I16(-1), TQS_Lpow05I16(32767));
}

TEST(Library, TickCountsAreUnsigned)
{
    // 0 - 1 wraps to the largest tick count, and adding 3 wraps it back to 2.
    EXPECT_EQ(TQS_time_add(TQS_time_sub(0, 1), 3), 2u);
    // Read as signed, 2^63 would be negative and so less than 1.
    EXPECT_EQ(TQS_time_lt(uint64_t{1} << 63, 1), 0);
    EXPECT_EQ(TQS_time_div(7, 2), 3.5);
}

TEST(Vector, ElementWiseOperationsWorkInPlaceAtAnyLength)
{
    for (const uint32_t n : kLengths) {
        const Signal in = noise(n, 1, 1);
        const Signal mask = noise(n, 1, 2);
        // Some calls read in and write x, others work on x alone; both give the same formula
        // because x starts as a copy of in. Shifts are held to 60 either way: 100 multiplies by
        // 2^60 and -100 by 2^-60, while -3 is an ordinary division by 8. The reversed mask pairs
        // element 0 with mask[18] when n is 19. When n is 0, no formula is evaluated, so n - 1 - i
        // cannot wrap.
        const struct {
            std::function<void(float*)> run;
            std::function<float(size_t)> expected;
        } cases[] = {
            {[&](float* x) { tqs_vec_LsetLU_flex(x, 3, n); }, [&](size_t) { return 3.0f; }},
            {[&](float* x) { tqs_vec_LmpyLSU_flex(x, in.data(), 0.3f, n); },
             [&](size_t i) { return in[i] * 0.3f; }},
            {[&](float* x) { tqs_vec_LmpyLSU_inplace_flex(x, 0.3f, n); },
             [&](size_t i) { return in[i] * 0.3f; }},
            {[&](float* x) { tqs_vec_LmaskLSU_flex(x, x, mask.data(), n); },
             [&](size_t i) { return in[i] * mask[i]; }},
            {[&](float* x) { tqs_vec_Lmask_rev_coefLSU_flex(x, x, mask.data(), n); },
             [&](size_t i) { return in[i] * mask[n - 1 - i]; }},
            {[&](float* x) { tqs_vec_LshlLIU_flex(x, in.data(), -3, n); },
             [&](size_t i) { return in[i] / 8; }},
            {[&](float* x) { tqs_vec_LshlLIU_inplace_flex(x, 100, n); },
             [&](size_t i) { return in[i] * 0x1p60f; }},
            {[&](float* x) { tqs_vec_SshlSIU_inplace_flex(x, -100, n); },
             [&](size_t i) { return in[i] * 0x1p-60f; }},
        };
        for (const auto& c : cases) {
            const TransformBuffer x(in);
            c.run(x.real());
            EXPECT_EQ(x.values(), tabulate(n, c.expected)) << "case " << &c - cases << ", n " << n;
        }
    }
}

TEST(Vector, OnlyTheStrictMaximumPassesNaNOn)
{
    // Moves the largest magnitude through all 20 positions, so that both the whole vectors and the
    // remainder have to find it. The array is made anew each time, which also drops the NaN of the
    // previous round.
    for (size_t at = 0; at < 20; ++at) {
        alignas(32) std::array<float, 20> x{0.001f};
        x[at] = -0.3f;
        EXPECT_EQ(tqs_vec_Labs_maxLU_flex(x.data(), 20), 0.3f);
        EXPECT_EQ(TQS_vec_Labs_maxLU_strict(x.data(), 20), 0.3f);
        // Eight places further on, wrapping past the end: at = 15 puts the NaN at index 3.
        x[(at + 8) % 20] = kNaN;
        EXPECT_EQ(tqs_vec_Labs_maxLU_flex(x.data(), 20), 0.3f);
        EXPECT_EQ(TQS_vec_Sabs_maxSU_strict(x.data(), 20), 0.3f);
        EXPECT_TRUE(std::isnan(TQS_vec_Labs_maxLU_strict(x.data(), 20)));
        // The L form reports no headroom once a NaN is present, although the flex maximum skips
        // it. The S form still gives 1, the headroom of 0.3.
        EXPECT_EQ(tqs_vec_UnormLU_flex(x.data(), 20), 0u);
        EXPECT_EQ(tqs_vec_UnormSU_flex(x.data(), 20), 1u);
    }
    // With nothing but NaN there is no number to prefer, so NaN comes out.
    EXPECT_TRUE(std::isnan(tqs_vec_Labs_maxLU_flex(Signal(9, kNaN).data(), 9)));
    EXPECT_FALSE(std::signbit(tqs_vec_Labs_maxLU_flex(Signal{-0.0f}.data(), 1)));
}

TEST(Vector, HeadroomCountsDoublingsBelowOne)
{
    // Headroom is how often the value can be doubled while its magnitude stays below 1. 0.005 *
    // 128 = 0.64 passes and 1.28 does not, hence 7; 0.5 would reach 1 exactly, hence 0. Zero and
    // tiny values stop at 60.
    const std::pair<float, uint32_t> cases[] = {{0, 60},     {0.5f, 0},    {-0.3f, 1},
                                                {0.005f, 7}, {1e-30f, 60}, {kInfinity, 0}};
    for (const auto& [value, headroom] : cases)
        EXPECT_EQ(tqs_vec_UnormLU_flex(&value, 1), headroom) << value;
}

TEST(Vector, SumsMatchDoublePrecision)
{
    for (const uint32_t n : {1, 4, 5, 19, 20}) {
        SCOPED_TRACE(n);
        const TransformBuffer a(noise(n, 1, 1));
        const TransformBuffer b(noise(n, 1, 2));
        double dot = 0;
        double squares = 0;
        for (size_t i = 0; i < n; ++i) {
            // Widening before the multiplication makes each product exact, so only the additions
            // round.
            dot += double{a.real()[i]} * b.real()[i];
            squares += double{a.real()[i]} * a.real()[i];
        }
        // Only this form is held to 1e-14, which a float result could not meet in general; the
        // others get 1e-6.
        EXPECT_NEAR(tqs_vec_NdotLLU_flex(a.real(), b.real(), n), dot, 1e-14);
        EXPECT_NEAR(tqs_vec_LdotLLU_flex(a.real(), b.real(), n), dot, 1e-6);
        // The argument 2 scales the sum by 2^-2.
        EXPECT_NEAR(tqs_vec_Lsum_sqrLUU_flex(a.real(), 2, n), squares / 4, 1e-6);
        EXPECT_NEAR(tqs_vec_Lmean_sqrLU_flex(a.real(), n), squares / n, 1e-6);
        // The strict forms are tried only at multiples of four, here 4 and 20.
        if (n % 4 != 0) continue;
        EXPECT_NEAR(TQS_vec_LdotLLU_strict(a.real(), b.real(), n), dot, 1e-6);
        EXPECT_NEAR(TQS_vec_Lsum_sqrLUU_strict(a.real(), 2, n), squares / 4, 1e-6);
        EXPECT_NEAR(TQS_vec_Lmean_sqrLU_strict(a.real(), n), squares / n, 1e-6);
    }
}

// A 1 that is added to 2^24 on its own is lost, so the results show the order of the additions.
TEST(Vector, EachFormSumsInItsOwnOrder)
{
    alignas(32) const float ones[8] = {1, 1, 1, 1, 1, 1, 1, 1};
    alignas(32) const float terms[4] = {0x1p24f, 1, -0x1p24f, 1};
    // Flex cancels the two large terms before a 1 can be lost, leaving 1 + 1 = 2. Strict adds from
    // left to right: 2^24 + 1 rounds to 2^24, subtracting 2^24 gives 0, and the last 1 remains.
    EXPECT_EQ(tqs_vec_LdotLLU_flex(terms, ones, 4), 2);
    EXPECT_EQ(TQS_vec_LdotLLU_strict(terms, ones, 4), 1);
    alignas(32) const float roots[8] = {0x1p12f, 1, 0, 1};
    // In the flex form the two ones meet first, and their sum 2 is large enough to change 2^24.
    EXPECT_EQ(tqs_vec_Lsum_sqrLUU_flex(roots, 0, 8), 0x1p24f + 2);
    EXPECT_EQ(TQS_vec_Lsum_sqrLUU_strict(roots, 0, 8), 0x1p24f);
}

TEST(Vector, EqualityAllowsTheToleranceAndNaN)
{
    const Signal a{1, kNaN, 3};
    const Signal b{1, 2, 3.5f};
    // The tolerance is inclusive, as 3 and 3.5 differ by exactly 0.5, and the NaN against 2 does
    // not count as a difference. With 0.4 both operand orders fail, so the sign of the difference
    // does not matter.
    EXPECT_EQ(tqs_vec_IeqLLU_flex(a.data(), b.data(), 3, 0.5f), 1);
    EXPECT_EQ(tqs_vec_IeqLLU_flex(a.data(), b.data(), 3, 0.4f), 0);
    EXPECT_EQ(tqs_vec_IeqLLU_flex(b.data(), a.data(), 3, 0.4f), 0);
}

TEST(ComplexVector, OperationsMatchDoublePrecisionInPlace)
{
    using C = std::complex<double>;
    for (const uint32_t n : kLengths) {
        const Signal first = noise(2 * n, 1, 1);
        const TransformBuffer second(noise(2 * n, 1, 2));
        const Signal gains = noise(n, 1, 3);
        const tqs_cplx* y = second.cplx();
        // Declared outside the checking loop because the per-element gain formula captures it by
        // reference to find the gain of the current element.
        size_t at = 0;
        // Shifts differ in direction and weight: with shift 1, the plain reciprocal gives 0.5 / a,
        // the scaled one 3 * 2 / a, and the conjugate product a factor of 4 rather than 2.
        const struct {
            std::function<void(tqs_cplx*)> run;
            std::function<C(C, C)> expected;
        } cases[] = {
            {[&](auto* x) { tqs_CLzeroCLU_flex(x, n); }, [](C, C) { return C{}; }},
            {[&](auto* x) { tqs_CLcopyCLU_flex(x, y, n); }, [](C, C b) { return b; }},
            {[&](auto* x) { tqs_CLaddCLCLU_flex(x, x, y, n); }, std::plus{}},
            {[&](auto* x) { tqs_CLsubCLCLU_flex(x, x, y, n); }, std::minus{}},
            {[&](auto* x) { tqs_CLmpyCLCSU_flex(x, x, y, n); }, std::multiplies{}},
            {[&](auto* x) { tqs_CLdivCLCLU_flex(x, x, y, n); }, std::divides{}},
            {[&](auto* x) { tqs_CLmpyCLSU_flex(x, y, 3, n); }, [](C, C b) { return b * 3.0; }},
            {[&](auto* x) { tqs_CLmpyCLVSU_flex(x, x, gains.data(), n); },
             [&](C a, C) { return a * double{gains[at]}; }},
            {[&](auto* x) { tqs_CLmpy_shlCLSIU_flex(x, y, 3, -2, n); },
             [](C, C b) { return b * 0.75; }},
            {[&](auto* x) { tqs_CLmpy_shlCLSIU_inplace_flex(x, 3, 1, n); },
             [](C a, C) { return a * 6.0; }},
            {[&](auto* x) { tqs_CLshlCLUU_flex(x, x, 2, n); }, [](C a, C) { return a * 4.0; }},
            {[&](auto* x) { tqs_CLshrCLUU_flex(x, x, 2, n); }, [](C a, C) { return a / 4.0; }},
            {[&](auto* x) { tqs_CLshrCLUU_flex(x, y, 0, n); }, [](C, C b) { return b; }},
            {[&](auto* x) { tqs_CLmacCLCLU_flex(x, x, y, n); }, [](C a, C b) { return a + a * b; }},
            {[&](auto* x) { tqs_CLmacCLLU_flex(x, y, 3, n); },
             [](C a, C b) { return a + b * 3.0; }},
            {[&](auto* x) { tqs_CLmixCLCLSSU_flex(x, x, y, 2, 3, n); },
             [](C a, C b) { return a * 2.0 + b * 3.0; }},
            {[&](auto* x) { tqs_CLrecipCLUU_flex(x, x, 1, n); }, [](C a, C) { return 0.5 / a; }},
            {[&](auto* x) { tqs_CLmpy_recipCLLIU_flex(x, x, 3, 1, n); },
             [](C a, C) { return 6.0 / a; }},
            {[&](auto* x) { tqs_cvec_Lmpy_conjLLIU_flex(x, x, y, 1, n); },
             [](C a, C b) { return 4.0 * a * std::conj(b); }},
        };
        for (const auto& c : cases) {
            const TransformBuffer x(first);
            c.run(x.cplx());
            for (at = 0; at < n; ++at) {
                const C expected =
                    c.expected({first[2 * at], first[2 * at + 1]}, {y[at].re, y[at].im});
                // The error bound is relative to the expected value. It has to include equality,
                // because the clearing case expects 0 and so allows an error of exactly 0.
                EXPECT_LE(std::abs(C(x.cplx()[at].re, x.cplx()[at].im) - expected),
                          1e-6 * std::abs(expected))
                    << "case " << &c - cases << ", element " << at;
            }
        }
    }
    const tqs_cplx value{3, 4};
    float power = 0;
    // The shift of -1 halves both parts before squaring: 1.5^2 + 2^2 = 6.25, a quarter of 25.
    tqs_VLsquaredmagCLIU_flex(&power, &value, -1, 1);
    EXPECT_EQ(power, 6.25f);
}

}  // namespace
}  // namespace test
