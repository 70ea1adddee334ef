/*
 * Checks the cosine transforms and their lookup tables against formulas evaluated in double
 * precision. The transform tests share one path: noise goes through the library routine,
 * cosine_sums computes the defining sum from a phase function, and relative_error compares the two
 * under kLimit. The table tests compare entries with sines directly, and one test pins the exact
 * rounding of the two DCT-IV modulation steps. A DCT-IV is not one call here: premodulation, a
 * complex FFT and postmodulation must run in that order.
 */
#include "zepdec/dsp/dct.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "dsp/dct/tables.h"
#include "dsp/fft/pair_selection.h"
#include "tests/dsp/transform_support.h"
#include "zepdec/dsp/dct_tables.h"

namespace test {
namespace {

using std::numbers::pi;

// Bound on the relative error in each comparison with cosine_sums; the table and rounding tests
// use stricter checks of their own.
constexpr double kLimit = 4e-6;

// out[k] = gain * sum over i of in[i] * cos(pi * half_turns(k, i)).
Signal cosine_sums(const Signal& in, size_t count, double gain,
                   const std::function<double(double, double)>& half_turns)
{
    Signal out;
    for (size_t k = 0; k < count; ++k) {
        double sum = 0;
        // The sum stays in double and is rounded to float once, at the end, so the reference adds
        // almost nothing to the error being measured.
        for (size_t i = 0; i < in.size(); ++i)
            sum += in[i] * std::cos(pi * half_turns(double(k), double(i)));
        out.push_back(float(gain * sum));
    }
    return out;
}

// Entry k must be height * sin(pi (k + offset) / 2N), and exactly 0 where that is.
void expect_sines(Samples table, double offset, double height = 1)
{
    for (size_t k = 0; k < table.size(); ++k) {
        // With 4 entries and offset 0, entry 2 must be sin(pi * 2 / 8) = 0.7071.
        const double expected =
            height * std::sin(pi * (double(k) + offset) / double(2 * table.size()));
        // The tolerance is relative, about half a unit in the last place of a float. Where the
        // formula gives 0 the tolerance is 0 too, so the entry must be exactly 0.
        ASSERT_NEAR(table[k], expected, 6e-8 * std::abs(expected))
            << table.size() << " " << offset << " " << k;
    }
}

// Uses cos(x) = -sin(x - pi/2): subtracting N from the offset is a quarter turn. A zero of the
// cosine thus falls on sin(0), which is exactly 0, whereas std::cos(pi / 2) would leave a tiny
// residue and break the exact-zero rule.
void expect_cosines(Samples table, double offset, double height = 1)
{
    expect_sines(table, offset - double(table.size()), -height);
}

TEST(DctTables, HoldTheirFormulas)
{
// The table names carry their length, so token pasting is needed to reach them. The last line also
// requires the lookup by length to return the very same array, not a copy.
#define CHECK_SINE_TABLES(N)                                     \
    expect_sines(tqs_dct_twiddle_table16_L##N, 0);               \
    expect_sines(tqs_dct_twiddle_table16_L##N##_1, 0.25, 0.5);   \
    expect_cosines(tqs_dct_twiddle_table16_L##N##_2, 0.25, 0.5); \
    EXPECT_EQ(tqs::dct_sine_table(N), tqs_dct_twiddle_table16_L##N.data());
#define CHECK_COSINE_TABLE(N) expect_cosines(tqs_dct_twiddle_table16_L##N##_cos, 0);
// The tables with offset 1 start one step in. Their cosine form therefore ends on k + 1 = N, a
// quarter turn, where the entry must be exactly 0.
#define CHECK_OTHER_TABLES(N)                            \
    expect_cosines(tqs_dct_twiddle_table16_rev_L##N, 0); \
    expect_sines(tqs_dct_twiddle_table16_1_L##N, 1);     \
    expect_cosines(tqs_dct_twiddle_table16_rev_1_L##N, 1);
    TQS_DCT_SINE_LENGTHS(CHECK_SINE_TABLES)
    TQS_DCT_COSINE_LENGTHS(CHECK_COSINE_TABLE)
    TQS_DCT_ALL_LENGTHS(CHECK_OTHER_TABLES)
    EXPECT_EQ(tqs::dct_sine_table(640), nullptr);
}

TEST(Dct4, MatchesItsCosineSumAtEveryGain)
{
// The trailing comma belongs to the macro, so rows can be listed below without separators.
#define TABLES(N)                                                                         \
    {N, tqs_dct_twiddle_table16_L##N##_1.data(), tqs_dct_twiddle_table16_L##N##_2.data(), \
     tqs_dct_twiddle_table16_rev_L##N.data()},
    const struct {
        int n;
        const float *pre_sines, *pre_cosines, *post_cosines;
    } lengths[] = {TABLES(2) TABLES(4) TABLES(12) TABLES(15) TABLES(64)};
    // The general form takes a shift count, and 9 gives a gain of 2^9 = 512. The lambda captures
    // nothing, so it converts to the same function pointer type as the fixed shifts.
    const std::pair<decltype(&tqs_dct4_postmodulation_shl0), double> gains[] = {
        {tqs_dct4_postmodulation_shl0, 1},
        {tqs_dct4_postmodulation_shl1, 2},
        {tqs_dct4_postmodulation_shl2, 4},
        {[](float* out, const tqs_cplx* in, const float* sines, const float* cosines, uint32_t n) {
             tqs_dct4_postmodulation_shl(out, in, sines, cosines, 9, n);
         },
         512},
    };
    for (const auto& length : lengths) {
        const int n = length.n;
        const Signal input = noise(2 * n, 1, n);
        const TransformBuffer folded(2 * n);
        const TransformBuffer spectrum(2 * n);
        tqs_dct4_premodulation(folded.cplx(), TransformBuffer(input).real(), length.pre_sines,
                               length.pre_cosines, n);
        // An FFT of n complex points serves a DCT of 2n real values. The spectrum is computed once
        // and reused for the four gains.
        tqs::forward_fft(tqs::select_forward_pair(n), spectrum.cplx(), folded.cplx(), n);
        for (const auto& [postmodulate, gain] : gains) {
            const TransformBuffer out(2 * n);
            postmodulate(out.real(), spectrum.cplx(), tqs::dct_sine_table(n), length.post_cosines,
                         n);
            // The chain yields half the plain cosine sum at shift 0, in line with the height of
            // 0.5 in the premodulation tables, hence gain / 2.
            const Signal expected = cosine_sums(input, 2 * n, gain / 2, [=](double k, double i) {
                return (i + 0.5) * (k + 0.5) / (2 * n);
            });
            EXPECT_LT(relative_error(out, expected), kLimit) << n << " " << gain;
        }
    }
}

TEST(Dct4, ModulationsRoundTheSameWayOnEveryTarget)
{
    // Covers an empty call, two lengths that are not multiples of 4, and one that is; the expected
    // rounding depends on that difference.
    for (const uint32_t n : {0u, 1u, 7u, 20u}) {
        const bool is_vector = n % 4 == 0;
        const Signal in = noise(2 * n, 1, 1);
        Signal sines = noise(n, 1, 2);
        Signal cosines = noise(n, 1, 3);
        const TransformBuffer pre(2 * n);
        const TransformBuffer post(2 * n);
        tqs_dct4_premodulation(pre.cplx(), in.data(), sines.data(), cosines.data(), n);
        tqs_dct4_postmodulation_shl0(post.real(), TransformBuffer(in).cplx(), sines.data(),
                                     cosines.data(), n);
        for (uint32_t k = 0; k < n; ++k) {
            // Even inputs pair with odd ones taken from the end: for n = 7, k = 0 meets index 13
            // and k = 6 meets index 1.
            const uint32_t last = 2 * n - 1 - 2 * k;
            float sine = sines[k];
            float cosine = cosines[k];
            const float re = in[2 * k];
            const float im = in[2 * k + 1];
            EXPECT_EQ(pre.cplx()[k].re, std::fma(re, cosine, in[last] * sine));
            // Both forms have the same algebraic value. They differ in which product is rounded
            // before the fused step, and EXPECT_EQ makes that visible.
            EXPECT_EQ(pre.cplx()[k].im, is_vector ? std::fma(-re, sine, in[last] * cosine)
                                                  : std::fma(in[last], cosine, -(re * sine)));
            // For lengths that are not multiples of 4, the first pair is expected unrotated
            // whatever the tables hold. With real tables both paths agree, since their first
            // entries are sin 0 = 0 and cos 0 = 1; the noise used here tells them apart.
            if (k == 0 && !is_vector) {
                sine = 0;
                cosine = 1;
            }
            EXPECT_EQ(post.real()[2 * k], std::fma(im, sine, re * cosine));
            EXPECT_EQ(post.real()[last], is_vector ? std::fma(-im, cosine, re * sine)
                                                   : std::fma(re, sine, -(im * cosine)));
        }
    }
}

TEST(Dct23, MatchTheirCosineSumsInAndOutOfPlace)
{
    for (const int n : {4, 8, 12, 48, 60, 64, 256}) {
        const Signal input = noise(n, 1, n);
        const auto type2 = [=](double k, double i) { return (2 * i + 1) * k / (2 * n); };
        // Type 3 is the transpose of type 2, so the indices swap. Its i = 0 term counts in full,
        // not halved.
        const auto type3 = [=](double k, double i) { return type2(i, k); };
        const struct {
            decltype(&tqs_dctII_scaled) transform;
            decltype(&_tqs_ldct2_scaled_iplu) in_place;
            Signal expected;
        } cases[] = {
            {tqs_dctII_unscaled, _tqs_ldct2_unscaled_iplu, cosine_sums(input, n, 1, type2)},
            {tqs_dctII_scaled, _tqs_ldct2_scaled_iplu, cosine_sums(input, n, 1.0 / n, type2)},
            {tqs_dctIII_scaled, _tqs_ldct3_scaled_iplu, cosine_sums(input, n, 1.0 / n, type3)},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << "n " << n << ", case " << &c - cases);
            const TransformBuffer table(Samples(tqs::dct_sine_table(n), n));
            const TransformBuffer out(n);
            // A real transform of length n runs on a complex FFT of n / 2 points.
            c.transform(tqs::select_forward_pair(n / 2), table.real(), out.real(),
                        TransformBuffer(input).real(), n);
            EXPECT_LT(relative_error(out, c.expected), kLimit);

            const TransformBuffer data(input);
            // The in-place form gets null as its first argument and no FFT pair, yet must meet the
            // same expectation. It overwrites its input, so it works on a copy.
            c.in_place(nullptr, table.real(), data.real(), n);
            EXPECT_LT(relative_error(data, c.expected), kLimit);
        }
    }
}

TEST(RealModulation, MatchesItsCosineSums)
{
    for (const int bands : {4, 8, 48, 64}) {
        SCOPED_TRACE(bands);
        const tqs_fft_pair* pair = tqs::select_forward_pair(bands / 2);
        const float* table = tqs::dct_sine_table(bands);

        const Signal windowed = noise(2 * bands, 1, bands);
        // Folds 2 * bands windowed samples into bands values, with a gain of 0.5 / bands.
        const Signal subbands = cosine_sums(windowed, bands, 0.5 / bands, [=](double k, double p) {
            return (k + 0.5) * (p - 1.5 * bands) / bands;
        });
        // The work buffer may be the output buffer itself, and the result must still hold.
        for (const bool work_is_out : {false, true}) {
            const TransformBuffer out(bands);
            const TransformBuffer work(bands);
            tqs_forwardModulationReal(TransformBuffer(windowed).real(), out.real(), bands, pair,
                                      table, (work_is_out ? out : work).real());
            EXPECT_LT(relative_error(out, subbands), kLimit);
        }

        const TransformBuffer first(subbands);
        const TransformBuffer second(bands);
        // The first buffer is both input and output: it brings the sub-bands and leaves with the
        // first half of the 2 * bands results, while the second buffer receives the rest.
        tqs_inverseModulationReal(first.real(), second.real(), bands, pair, table);
        const Signal expected = cosine_sums(subbands, 2 * bands, 2, [=](double p, double k) {
            return (k + 0.5) * (p - 0.5 * bands) / bands;
        });
        EXPECT_LT(relative_error(first, Samples(expected).first(bands)), kLimit);
        EXPECT_LT(relative_error(second, after(expected, bands)), kLimit);
    }
}

}  // namespace
}  // namespace test
