/*
 * Checks the block arithmetic, mixing and delay-line routines against plain scalar formulas,
 * mostly by exact equality, so rounding and the order of operations count as part of the result.
 * The arithmetic and mix tests walk tables that pair a call with its formula, and run the call on
 * a buffer that already holds an input, so source and destination usually coincide. Special
 * values, padded complex channels and the delay line have tests of their own.
 */
#include "zepdec/dsp/block.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>

#include "tests/dsp/primitives/support.h"
#include "tests/dsp/transform_support.h"
#include "zepdec/dsp/block_delay.h"
#include "zepdec/dsp/mix.h"

namespace test {
namespace {

constexpr tqs_clip_limits kLimits{-0.25f, 0.5f};
constexpr tqs_compare_values kChoice{.value_gt = 7, .value_le = 9};

TEST(Block, OperationsWorkInPlace)
{
    const Signal first = noise(kBlock, 1, 1);
    // The cases share this operand and must not change it. The shuffle and deshuffle calls need a
    // writable pointer, so they get a temporary copy, which lives until the call returns.
    const Signal second = noise(kBlock, 1, 2);
    const Signal quarter(kBlock, 0.25f);
    const float* y = second.data();
    // In each formula, a is what x held before the call and b is the value of second at the same
    // index. Shifts are powers of two: 0.5 with shift 8 gives 0.5 * 256 = 128, and 3 with shift 1
    // gives 6.
    const struct {
        std::function<void(float*)> run;
        float (*expected)(float, float);
    } cases[] = {
        {[&](float* x) { tqs_blk_Lconst_flex(x, 3); }, [](float, float) { return 3.0f; }},
        {[&](float* x) { tqs_BLmaxBLL_inplace_flex(x, -0.5f); },
         [](float a, float) { return std::max(a, -0.5f); }},
        {[&](float* x) { tqs_BLmpyBLS_inplace_flex(x, 3); }, [](float a, float) { return a * 3; }},
        {[&](float* x) { tqs_BLmpy_scale_xBLSU_flex(x, y, 0.5f, 8); },
         [](float, float b) { return b * 128; }},
        {[&](float* x) { tqs_BLmpy_scaleBLSU_inplace_flex(x, 3, 1); },
         [](float a, float) { return a * 6; }},
        {[&](float* x) { tqs_BLsaddBLL_flex(x, x, 3); }, [](float a, float) { return a + 3; }},
        {[&](float* x) { tqs_blk_LabsL_flex(x, x); }, [](float a, float) { return std::abs(a); }},
        {[&](float* x) { tqs_blk_LclipL_flex(x, &kLimits, x); },
         [](float a, float) { return std::clamp(a, -0.25f, 0.5f); }},
        {[&](float* x) { tqs_blk_LsaddLL_flex(x, x, y); }, [](float a, float b) { return a + b; }},
        {[&](float* x) { tqs_blk_LsubLL_flex(x, x, y); }, [](float a, float b) { return a - b; }},
        {[&](float* x) { tqs_blk_LmaxLLL_flex(x, x, y, quarter.data()); },
         [](float a, float b) {
             return std::max({a, b, 0.25f});
         }},
        {[&](float* x) { tqs_blk_LminLLL_flex(x, x, y, quarter.data()); },
         [](float a, float b) {
             return std::min({a, b, 0.25f});
         }},
        {[&](float* x) { tqs_blk_Lmpy_shlLLU_flex(x, x, y, 2); },
         [](float a, float b) { return a * b * 4; }},
        {[&](float* x) { tqs_blk_Lmpy_shlLSU_flex(x, x, y, 2); },
         [](float a, float b) { return a * b * 4; }},
        {[&](float* x) { tqs_blk_LcmpLL_flex(x, &kChoice, x, y); },
         [](float a, float b) { return a <= b ? 9.0f : 7.0f; }},
        {[&](float* x) { tqs_blk_LLshuffleLL_inplace_flex(x, Signal(second).data()); },
         [](float a, float b) { return (a + b) / 2; }},
        {[&](float* x) { tqs_blk_LLdeshuffleLL_inplace_flex(Signal(second).data(), x); },
         [](float a, float b) { return b - a; }},
    };
    for (const auto& c : cases) {
        const TransformBuffer x(first);
        c.run(x.real());
        EXPECT_EQ(x.values(),
                  tabulate(kBlock, [&](size_t i) { return c.expected(first[i], y[i]); }))
            << "case " << &c - cases;
    }
}

TEST(Block, SpecialValuesFollowTheirRules)
{
    using Block = std::array<float, kBlock>;
    alignas(32) const Block a{kNaN, 3, 0.0f, -0.0f, kNaN, 0x1p100f};
    alignas(32) const Block b{3, kNaN, -0.0f, 0.0f, kNaN, 0x1p-100f};
    alignas(32) Block out;
    // Checks only the leading elements that are listed. Plain equality would accept 0 for -0 and
    // refuse NaN for NaN, hence the sign comparison and the NaN branch.
    const auto expect = [&](const Signal& expected) {
        for (size_t i = 0; i < expected.size(); ++i) {
            const bool is_same =
                out[i] == expected[i] && std::signbit(out[i]) == std::signbit(expected[i]);
            EXPECT_TRUE(std::isnan(expected[i]) ? std::isnan(out[i]) : is_same)
                << out[i] << " at " << i << " of " << testing::PrintToString(expected);
        }
    };
    // A number wins over NaN in either operand, NaN survives only when both are NaN, and +0 ranks
    // above -0.
    tqs_blk_LmaxLL_flex(out.data(), a.data(), b.data());
    expect({3, 3, 0.0f, 0.0f, kNaN});
    tqs_blk_LminLL_flex(out.data(), a.data(), b.data());
    expect({3, 3, -0.0f, -0.0f, kNaN});
    tqs_BLmaxBLL_flex(out.data(), a.data(), -0.0f);
    expect({-0.0f, 3, 0.0f, -0.0f});
    // The in-place form reads its input from out. Unlike the flex form above, it keeps the NaN in
    // element 0 instead of replacing it with the bound.
    out = a;
    TQS_BLmaxBLL_inplace_strict(out.data(), 1);
    expect({kNaN, 3, 1, 1});
    tqs_blk_LclipL_flex(out.data(), &kLimits, a.data());
    expect({-0.25f, 0.5f});
    tqs_blk_LcmpLL_flex(out.data(), &kChoice, a.data(), b.data());
    expect({7, 7, 9, 9});
    // The factors 2^100 and 2^-100 reveal the order. Multiplying first gives 1, which the shift
    // raises to 2^100. The second form shifts a first, and 2^200 overflows to an infinity that the
    // multiplication cannot undo.
    tqs_blk_Lmpy_shlLLU_flex(out.data(), a.data(), b.data(), 100);
    EXPECT_EQ(out[5], 0x1p100f);
    tqs_blk_Lmpy_shlLSU_flex(out.data(), a.data(), b.data(), 100);
    EXPECT_EQ(out[5], kInfinity);
}

// The fused sum of inputs first..last at one index.
float fused_sum(const Signal& gains, const float* in, size_t stride, size_t first, size_t last)
{
    // The first product is rounded by itself; each later one joins with a single rounding. The
    // pointer already stands at the wanted index of input 0, and last is included, so first ==
    // last gives one plain product.
    float sum = gains[first] * in[first * stride];
    for (size_t k = first + 1; k <= last; ++k) sum = std::fma(gains[k], in[k * stride], sum);
    return sum;
}

TEST(Mix, BlocksAreSummedInOrderWithFusedAdditions)
{
    const Signal gains = noise(9, 1, 1);
    const Signal blocks = noise(9 * kBlock, 1, 2);
    const float* g = gains.data();
    const auto in = [&](size_t k) { return &blocks[k * kBlock]; };
    const struct {
        std::function<void(float*)> run;  // in place on the first input
        size_t inputs;
        float factor;
    } cases[] = {
        {[&](float* x) { tqs_blk_LmixL_flex(x, g, x); }, 1, 1},
        {[&](float* x) { tqs_blk_LmixLL_flex(x, g, x, in(1)); }, 2, 1},
        {[&](float* x) { tqs_blk_LmixLLL_flex(x, g, x, in(1), in(2)); }, 3, 1},
        {[&](float* x) { tqs_blk_LmixLLLL_flex(x, g, x, in(1), in(2), in(3)); }, 4, 1},
        {[&](float* x) { tqs_blk_Lmix_shlUL_flex(x, g, 2, x); }, 1, 4},
        {[&](float* x) { tqs_blk_Lmix_shlULL_flex(x, g, 2, x, in(1)); }, 2, 4},
        {[&](float* x) { tqs_blk_Lmix_shlULLL_flex(x, g, 2, x, in(1), in(2)); }, 3, 4},
        {[&](float* x) { tqs_blk_Lmix_shlULLLL_flex(x, g, 2, x, in(1), in(2), in(3)); }, 4, 4},
        {[&](float* x) { TQS_blk_LmixnL(x, g, 7, x, in(1), in(2), in(3), in(4), in(5), in(6)); }, 7,
         1},
        {[&](float* x) { TQS_blk_Lmix_shlUnL(x, g, 3, 5, x, in(1), in(2), in(3), in(4)); }, 5, 8},
        {[&](float* x) { TQS_blk_Lmix_shlaL(x, g, 4, in(0), 1); }, 4, 2},
    };
    for (const auto& c : cases) {
        const auto expected = [&](size_t i) {
            return c.factor * fused_sum(gains, &blocks[i], kBlock, 0, c.inputs - 1);
        };
        // The braces copy the range from in(0) to in(1), a single block, so the call runs once and
        // blocks stays intact for the formula. The array form reads its inputs from blocks, not
        // from x.
        EXPECT_EQ(by_blocks({in(0), in(1)}, c.run), tabulate(kBlock, expected))
            << "case " << &c - cases;
    }

    Signal out(kBlock);
    TQS_blk_Lmix_shlaL(out.data(), g, 9, in(0), 1);
    // With zero inputs, out must keep the nine-input result, which the comparison below still
    // expects after both calls.
    TQS_blk_Lmix_shlaL(out.data(), nullptr, 0, nullptr, 0);
    TQS_blk_LmixnL(out.data(), nullptr, 0);
    // Nine inputs are taken as 1 + 4 + 4. Each group is a fused sum of its own, doubled by the
    // shift of 1, and the groups are added in order; a single running sum could round differently.
    const auto in_groups = [&](size_t i) {
        const auto group = [&](size_t first, size_t last) {
            return 2 * fused_sum(gains, &blocks[i], kBlock, first, last);
        };
        return group(0, 0) + group(1, 4) + group(5, 8);
    };
    EXPECT_EQ(out, tabulate(kBlock, in_groups));
}

TEST(Mix, PackedComplexChannelsSkipTheirPadding)
{
    constexpr uint32_t kValues = 5;
    // Counted in floats: 5 complex values fill 10 of the 16, and the other 6 hold noise that would
    // disturb the sums if read as data.
    constexpr size_t kStride = 16;
    const Signal gains = noise(14, 1, 1);
    const Signal samples = noise(7 * kStride, 1, 2);
    const TransformBuffer in(samples);
    const auto expected = [&](size_t channels, size_t row) {
        // Each output has its own row of gains, so with 6 channels the second output starts at
        // gain 6.
        const Signal weights(gains.begin() + row * channels, gains.end());
        return tabulate(2 * kValues, [&](size_t i) {
            return fused_sum(weights, &samples[i], kStride, 0, channels - 1);
        });
    };
    const TransformBuffer out0(2 * kValues);
    const TransformBuffer out1(2 * kValues);
    tqs_CLmix4CL4SU_flex(out0.cplx(), in.cplx(), gains.data(), kValues);
    EXPECT_EQ(out0.values(), expected(4, 0));
    for (const auto& [run, channels] : {std::pair{&tqs_CLCLmix7CL14SU_flex, 7},
                                        {tqs_CLCLmix6CL12SU_flex, 6},
                                        {tqs_CLCLmix4CL8SU_flex, 4}}) {
        run(out0.cplx(), out1.cplx(), in.cplx(), gains.data(), kValues);
        EXPECT_EQ(out0.values(), expected(channels, 0));
        EXPECT_EQ(out1.values(), expected(channels, 1));
    }
}

TEST(BlockDelay, IsExactForEveryLegalDelayAcrossWraps)
{
    // The lengths fit longest plus one block of 32, rounded up to a power of two: 70 + 32 = 102
    // gives 128.
    for (const auto& [longest, length] : {std::pair{0u, 32u}, {1u, 64u}, {32u, 64u}, {70u, 128u}}) {
        const TransformBuffer storage(length + kBlock);
        tqs_blk_delay_ctx line;
        tqs_blk_delay_setup_flex(&line, storage.real(), longest);
        ASSERT_EQ(line.length, length);
        // A null pointer starts the clearing at the end of the storage. The reads below depend on
        // it, since delays that reach before the first input must give 0.
        EXPECT_EQ(tqs_blk_delay_clear_flex(&line, nullptr, length + TQS_BLOCK_LENGTH),
                  storage.real());
        const Signal in = noise(10 * kBlock, 1);
        for (size_t at = 0; at < in.size(); at += kBlock) {
            tqs_blk_delayL_flex(&line, &in[at]);
            // A delayed block reaches back delay + kBlock samples, which must fit in length. A
            // length of 128 thus allows delays up to 96, beyond the 70 asked for.
            for (uint32_t delay = 0; delay <= length - kBlock; ++delay) {
                Signal out(kBlock);
                tqs_blk_LdelayU_flex(&line, out.data(), delay);
                ASSERT_EQ(out, tabulate(kBlock, [&](size_t i) {
                              return at + i < delay ? 0 : in[at + i - delay];
                          }));
            }
        }
    }
}

TEST(BlockDelay, ClearWorksBackwardsAndStopsAtTheStart)
{
    const TransformBuffer storage(Signal(64, 1));
    tqs_blk_delay_ctx line;
    tqs_blk_delay_setup_flex(&line, storage.real(), 0);
    EXPECT_EQ(tqs_blk_delay_clear_flex(&line, nullptr, 10), storage.real() + 54);
    // Only five samples lie before index 5, so a request for six clears those and returns null,
    // whereas the exact fit in the test above returns the start. Index 5 itself keeps its 1.
    EXPECT_EQ(tqs_blk_delay_clear_flex(&line, storage.real() + 5, 6), nullptr);
    EXPECT_EQ(storage.values(), tabulate(64, [](size_t i) { return i >= 5 && i < 54; }));
}

}  // namespace
}  // namespace test
