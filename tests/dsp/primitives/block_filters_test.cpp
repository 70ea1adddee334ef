/*
 * Compares the block filters and dynamics with plain per-sample models, feeding the same noise
 * block by block so that state has to survive from one call to the next. One group of tests checks
 * the response against double-precision recursions within a tolerance. Another repeats the
 * recursions in float with fused multiply-adds in a given order and expects identical bits, which
 * pins down how the flex and strict forms round. Filters mostly run in place, from states filled
 * with junk before their setup function is called.
 */
#include "zepdec/dsp/block_filters.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <string_view>
#include <tuple>
#include <vector>

#include "tests/dsp/primitives/support.h"
#include "zepdec/dsp/block_dynamics.h"

namespace test {
namespace {

const Signal kInput = noise(4 * kBlock, 1);

// y[n] = sum of forward[k] x[n - k] + sum of feedback[k] y[n - 1 - k], in double precision.
Signal difference_equation(const Signal& in, const Signal& forward, const Signal& feedback = {})
{
    std::vector<double> out(in.size());
    for (size_t n = 0; n < in.size(); ++n) {
        // The bounds on k leave out terms from before the first sample, which amounts to starting
        // from silence.
        for (size_t k = 0; k < forward.size() && k <= n; ++k)
            out[n] += double{forward[k]} * in[n - k];
        for (size_t k = 0; k < feedback.size() && k < n; ++k)
            out[n] += feedback[k] * out[n - 1 - k];
    }
    // Only here are the values rounded to float; the recursion itself feeds back doubles.
    return tabulate(out.size(), [&](size_t n) { return out[n]; });
}

// Runs filter(out, in, coef, state, rest...) in place over the input, from a state set up on junk.
template <class State>
Signal filtered(void (*setup)(State*), auto filter, const auto& coef, auto... rest)
{
    State state;
    // A float with all bits set is a NaN, so a field that the setup leaves out shows up in the
    // output as soon as the filter uses it.
    std::memset(&state, 0xFF, sizeof state);
    setup(&state);
    return by_blocks(kInput, [&](float* x) { filter(x, x, &coef, &state, rest...); });
}

TEST(BlockFilters, FirFiltersConvolveAcrossBlocks)
{
    // 33 taps need 32 past samples, exactly one block, and 70 need 69, more than two blocks, so
    // the history must reach past the previous call.
    for (const uint32_t count : {3, 8, 33, 70}) {
        const Signal taps = noise(count, 0.3, count);
        Signal history(count - 1, kNaN);
        TQS_blk_LfirUL_setup(history.data(), count);
        const Signal out = by_blocks(kInput, [&](float* x) {
            tqs_blk_LfirUL_flex(x, x, count, taps.data(), history.data());
        });
        EXPECT_LT(max_difference(out, difference_equation(kInput, taps)), 1e-5) << count;
        // The history holds the original input, oldest first, although the block has been
        // overwritten with output.
        EXPECT_EQ(history, Signal(kInput.end() - (count - 1), kInput.end()));
    }

    const Signal taps{0.5f, -0.3f, 0.2f};
    // Passing taps[0] by reference hands the filter a pointer into the array, from which it can
    // read taps[1] as well; a copy would be a single float.
    EXPECT_LT(max_difference(filtered(TQS_blk_Lfir2L_setup, tqs_blk_Lfir2L_flex, taps[0]),
                             difference_equation(kInput, {0.5f, -0.3f})),
              1e-6);
    Signal history(2, kNaN);
    TQS_blk_Lfir3L_setup(history.data());
    const Signal out = by_blocks(
        kInput, [&](float* x) { tqs_blk_Lfir3L_flex(x, x, taps.data(), history.data()); });
    EXPECT_LT(max_difference(out, difference_equation(kInput, taps)), 1e-6);
    // Unlike the flexible-length filter, this one stores its newest sample first.
    EXPECT_EQ(history, Signal(kInput.rbegin(), kInput.rbegin() + 2));
}

TEST(BlockFilters, DirectFormsMatchTheirRecursion)
{
    constexpr tqs_iir1_coef kFirst{0.5f, -0.3f, 0.8f};
    const Signal first = difference_equation(kInput, {0.5f, -0.3f}, {0.8f});
    const auto setup = TQS_blk_Liir1L_setup;
    EXPECT_LT(max_difference(filtered(setup, tqs_blk_Liir1L_flex, kFirst), first), 1e-6);
    // A shift of 2 multiplies the output by 4.
    EXPECT_LT(
        max_difference(filtered(setup, tqs_blk_Liir1_shlLU_flex, kFirst, 2), scaled(first, 4)),
        1e-5);
    // Compared exactly, while the other first-order forms get a tolerance: the output must equal
    // the double-precision recursion rounded to float.
    EXPECT_EQ(filtered(TQS_blk_Liir1xL_setup, tqs_blk_Liir1xL_flex, kFirst), first);
    for (const auto form : {tqs_blk_Liir1_shl_addLL_flex, TQS_blk_Liir1_shl_addLL_strict}) {
        // These forms double the filter's output and add a second signal. The input serves as
        // both, because `filtered` passes only one.
        const auto add_input = [=](float* out, const float* in, auto... rest) {
            form(out, in, in, rest...);
        };
        EXPECT_LT(
            max_difference(filtered(setup, add_input, kFirst), mixed(scaled(first, 2), kInput)),
            1e-5);
    }

    constexpr tqs_biquad_coef kSecond{0.5f, -0.3f, 0.2f, 0.6f, -0.7f};
    // The coefficient is stored halved, so 0.6 becomes a feedback of 1.2.
    const Signal second = difference_equation(kInput, {0.5f, -0.3f, 0.2f}, {1.2f, -0.7f});
    for (const auto form : {tqs_blk_Liir2df1L_flex, TQS_blk_Liir2df1L_strict}) {
        EXPECT_LT(max_difference(filtered(TQS_blk_Liir2df1L_setup, form, kSecond), second), 1e-5);
    }
}

constexpr tqs_state_space_coef kStateSpace{0.3f, 0.2f, -0.4f, 0.6f, -0.25f};

// The three structures differ in how s1 feeds s0 and, for the first, in the output: it adds s1 to
// s0, while the others read s0 alone. The lambda keeps state, so samples must be produced in
// order.
Signal state_space(const Signal& in, int structure)
{
    const auto& c = kStateSpace;
    const double coupling = structure == 1 ? -c.cross : structure == 2 ? 1 : 1.0 / 16;
    double s0 = 0;
    double s1 = 0;
    return tabulate(in.size(), [&](size_t n) {
        const double x = in[n];
        const double y = 2 * (s0 + (structure == 1 ? s1 : 0) - c.direct * x);
        // The pair is built from the old states before either is assigned; updating s0 first would
        // feed its new value into s1.
        std::tie(s0, s1) = std::pair(c.decay * s0 + coupling * s1 + c.in0 * x,
                                     c.cross * s0 + c.decay * s1 + c.in1 * x);
        return y;
    });
}

Signal state_space_filtered(auto filter, auto... rest)
{
    return filtered(TQS_blk_Liir2ssL_setup, filter, kStateSpace, rest...);
}

Signal state_space_filtered_in_place(auto filter)
{
    // In-place forms take one block pointer. Dropping the second loses nothing, as `filtered`
    // passes the same pointer for output and input.
    return state_space_filtered(
        [=](float* block, float*, auto... rest) { filter(block, rest...); });
}

TEST(BlockFilters, StateSpaceFormsMatchTheirRecursionAndRoundTheirOwnWay)
{
    const Signal outputs[3][2] = {
        {state_space_filtered(tqs_blk_Liir2ssv1L_flex),
         state_space_filtered(TQS_blk_Liir2ssv1L_strict)},
        {state_space_filtered(tqs_blk_Liir2ssv2L_flex),
         state_space_filtered(TQS_blk_Liir2ssv2L_strict)},
        {state_space_filtered_in_place(tqs_blk_Liir2ssv3L_inplace_flex),
         state_space_filtered_in_place(TQS_blk_Liir2ssv3L_inplace_strict)},
    };
    for (int structure = 1; structure <= 3; ++structure) {
        for (const Signal& out : outputs[structure - 1])
            EXPECT_LT(max_difference(out, state_space(kInput, structure)), 1e-5) << structure;
        // The two forms must differ in some bits, or the exact comparisons below could not tell
        // which rounding a variant follows.
        EXPECT_NE(outputs[structure - 1][0], outputs[structure - 1][1]) << structure;
    }
    // The ef variants match crosswise: flex rounds like strict ssv1 and strict like flex ssv1.
    EXPECT_EQ(filtered(TQS_blk_Liir2ssefL_setup, tqs_blk_Liir2ssv1efL_flex, kStateSpace),
              outputs[0][1]);
    EXPECT_EQ(filtered(TQS_blk_Liir2ssefL_setup, TQS_blk_Liir2ssv1efL_strict, kStateSpace),
              outputs[0][0]);
    EXPECT_EQ(state_space_filtered_in_place(tqs_blk_Liir2ssv2L_inplace_flex), outputs[1][0]);
    EXPECT_EQ(state_space_filtered_in_place(TQS_blk_Liir2ssv2L_inplace_strict), outputs[1][1]);
    // Scaling by 8 only changes the exponent, so the strict shifting form can be matched exactly
    // to the flex one.
    EXPECT_EQ(state_space_filtered(TQS_blk_Liir2ssv2_shlLU_strict, 3), scaled(outputs[1][0], 8));

    // The first block is aligned and the second is not.
    alignas(32) std::array<float, 2 * kBlock + 1> memory;
    // The second block starts 33 floats, or 132 bytes, into memory aligned to 32, which leaves it
    // 4 bytes off.
    float* const blocks[] = {&memory[0], &memory[kBlock + 1]};
    tqs_state_space_state states[2]{};
    tqs_state_space_state* const state_pointers[] = {&states[0], &states[1]};
    for (float* block : blocks) std::copy_n(kInput.begin(), kBlock, block);
    TQS_blk_Liir2ssv3aLU_inplace(blocks, &kStateSpace, state_pointers, 2);
    // The alignment decides the rounding: the aligned block comes out like strict and the other
    // like flex. Fresh states make both match the first block of the earlier runs.
    EXPECT_EQ(max_difference({blocks[0], kBlock}, outputs[2][1]), 0);
    EXPECT_EQ(max_difference({blocks[1], kBlock}, outputs[2][0]), 0);
}

TEST(BlockFilters, ResamplersRunTheFilterAtTheHigherRate)
{
    const size_t length = kInput.size();
    const Signal full_rate = state_space(kInput, 1);
    for (const auto form : {tqs_blk_Liir2ssv1_dsmpL_flex, TQS_blk_Liir2ssv1_dsmpL_strict}) {
        tqs_state_space_state state{};
        Signal out(length / 2);
        // Each call reads two blocks and writes one, keeping the even samples of the full-rate
        // output.
        for (size_t at = 0; at < out.size(); at += kBlock)
            form(&out[at], &kInput[2 * at], &kStateSpace, &state);
        EXPECT_LT(
            max_difference(out, tabulate(out.size(), [&](size_t n) { return full_rate[2 * n]; })),
            1e-5);
    }
    // Upsampling is modelled as filtering the input with a zero after each sample, with no gain to
    // make up for the zeros.
    const Signal stuffed =
        tabulate(2 * length, [](size_t n) { return n % 2 == 0 ? kInput[n / 2] : 0; });
    for (const auto form : {tqs_blk_Liir2ssv1_usmpL_flex, TQS_blk_Liir2ssv1_usmpL_strict}) {
        tqs_state_space_state state{};
        Signal out(2 * length);
        for (size_t at = 0; at < length; at += kBlock)
            form(&out[2 * at], &kInput[at], &kStateSpace, &state);
        EXPECT_LT(max_difference(out, state_space(stuffed, 1)), 1e-5);
    }
}

using Product = std::array<float, 2>;

// Adds the products in the order of the digits: the first rounded, each further one by an fma.
float fused_sum(std::string_view order, const std::vector<Product>& products)
{
    // Adding to negative zero leaves any first product unchanged, even one that is itself negative
    // zero.
    float sum = -0.0f;
    for (const char digit : order) {
        const auto [weight, value] = products[digit - '0'];
        sum = std::fma(weight, value, sum);
    }
    return sum;
}

TEST(BlockFilters, DirectFormsAddInTheirOwnOrder)
{
    // Models the recursion in float, feeding back its own rounded output, since one different bit
    // would spread to later samples.
    const auto expected = [](std::string_view order, const tqs_biquad_coef& c) {
        tqs_biquad_state past{};
        return tabulate(kInput.size(), [&](size_t n) {
            const float y = fused_sum(order, {{c.b0, kInput[n]},
                                              {c.b1, past.x1},
                                              {c.b2, past.x2},
                                              {2 * c.half_a1, past.y1},
                                              {c.a2, past.y2}});
            past = {kInput[n], past.x1, y, past.y1};
            return y;
        });
    };
    constexpr tqs_biquad_coef kCoef{0.7f, -0.3f, 0.2f, 0.4f, -0.6f};
    // "310" takes the feedback product first, then b1 * x1, then b0 * x. Digits 2 and 4 are
    // absent, so b2 and a2 play no part, and twice 0.4f is exactly 0.8f.
    EXPECT_EQ(filtered(TQS_blk_Liir1L_setup, tqs_blk_Liir1L_flex, tqs_iir1_coef{0.7f, -0.3f, 0.8f}),
              expected("310", kCoef));
    EXPECT_EQ(filtered(TQS_blk_Liir2df1L_setup, tqs_blk_Liir2df1L_flex, kCoef),
              expected("43210", kCoef));
    // Here the past inputs come first, then the past outputs. In both biquad forms the newest
    // input is added last.
    EXPECT_EQ(filtered(TQS_blk_Liir2df1L_setup, TQS_blk_Liir2df1L_strict, kCoef),
              expected("12340", kCoef));
}

TEST(BlockFilters, StateSpaceFormsAddInTheirOwnOrder)
{
    // No weight but the coupling of ssv2 and ssv3 is a power of two, so every product rounds.
    constexpr tqs_state_space_coef kCoef{0.3f, 0.2f, -0.4f, 0.6f, -0.35f};
    const auto run = [&](auto form) { return filtered(TQS_blk_Liir2ssL_setup, form, kCoef); };
    const auto in_place = [&](auto form) {
        return run([=](float* block, float*, auto... rest) { form(block, rest...); });
    };
    // The digits stand for s0, s1 and the input.
    const struct {
        // In "102" the product with s1 is rounded first, then the one with s0 is fused in, then
        // the input's.
        Signal out;
        int structure;
        std::string_view s0_order, s1_order;
    } cases[] = {
        {run(tqs_blk_Liir2ssv1L_flex), 1, "102", "012"},
        {run(TQS_blk_Liir2ssv1L_strict), 1, "102", "102"},
        {run(tqs_blk_Liir2ssv2L_flex), 2, "102", "102"},
        {run(TQS_blk_Liir2ssv2L_strict), 2, "102", "012"},
        {in_place(tqs_blk_Liir2ssv3L_inplace_flex), 3, "102", "102"},
        {in_place(TQS_blk_Liir2ssv3L_inplace_strict), 3, "012", "012"},
    };
    for (const auto& c : cases) {
        const float coupling = c.structure == 1 ? -kCoef.cross : c.structure == 2 ? 1 : 1.0f / 16;
        tqs_state_space_state s{};
        const Signal expected = tabulate(kInput.size(), [&](size_t n) {
            const float x = kInput[n];
            // For structure 1, s0 + s1 is rounded on its own before the input is fused in, and
            // doubling adds no further rounding.
            const float y = 2 * std::fma(-kCoef.direct, x, c.structure == 1 ? s.s0 + s.s1 : s.s0);
            // Both sums read the old state, since the braces are evaluated before the assignment.
            s = {fused_sum(c.s0_order, {{kCoef.decay, s.s0}, {coupling, s.s1}, {kCoef.in0, x}}),
                 fused_sum(c.s1_order, {{kCoef.cross, s.s0}, {kCoef.decay, s.s1}, {kCoef.in1, x}})};
            return y;
        });
        EXPECT_EQ(c.out, expected) << "case " << &c - cases;
    }
}

TEST(BlockDynamics, FollowersRiseFastAndFallSlowly)
{
    const auto envelope = [](double peak_gain) {
        double level = 0;
        return tabulate(kInput.size(), [&](size_t n) {
            level += (kInput[n] > level ? 0.25 : 0.0625) * (kInput[n] - level);
            // From level 0, an input of 0.8 gives 0.2 by the rise alone, but a peak gain of 0.75
            // lifts it at once to 0.6.
            if (peak_gain != 0) level = std::max(level, peak_gain * kInput[n]);
            return level;
        });
    };
    // Swapping the two rates must change nothing: the larger one is used for rising whichever
    // field holds it.
    for (const tqs_follower_coef coef : {tqs_follower_coef{0.25f, 0.0625f}, {0.0625f, 0.25f}}) {
        EXPECT_LT(max_difference(filtered(TQS_blk_Lattack_decay_iir1L_setup,
                                          tqs_blk_Lattack_decay_iir1L_flex, coef),
                                 envelope(0)),
                  1e-7);
    }
    const Signal peaks =
        filtered(TQS_blk_Lattack_decay_peak_iir1L_setup, tqs_blk_Lattack_decay_peak_iir1L_flex,
                 tqs_peak_follower_coef{0.25f, 0.0625f, 0.75f});
    EXPECT_LT(max_difference(peaks, envelope(0.75)), 1e-7);
}

TEST(BlockDynamics, IntegratorDoesNotWindUp)
{
    constexpr tqs_integrator_limits kLimits{1, -1};
    Signal in = tabulate(2 * kBlock, [](size_t n) { return n < kBlock ? 0.25 : -0.25; });
    in[10] = kNaN;
    float sum = kNaN;
    TQS_blk_LintegrateL_setup(&sum);
    const Signal out =
        by_blocks(in, [&](float* x) { tqs_blk_LintegrateL_flex(x, x, &kLimits, &sum); });
    // The sum reaches 1 at the fourth sample and is held there. The NaN at 10 sends it to the
    // lower limit, -1, and the next sample gives -0.75. It is back at 1 by sample 18, so the first
    // negative input, at 32, takes it to 0.75 at once.
    EXPECT_EQ((Signal{out[0], out[9], out[10], out[11], out[31], out[32], out[63]}),
              (Signal{0.25f, 1, -1, -0.75f, 1, 0.75f, -1}));
}

TEST(BlockDynamics, CrossfadeRunsAlongItsWindowAndRestarts)
{
    const Signal window = tabulate(64, [](size_t n) { return static_cast<double>(n) / 63; });
    tqs_crossfade_state state;
    TQS_blk_Lcrossfade_gainLS_setup(&state, nullptr, 64);
    const Signal out = by_blocks(kInput, [&](float* x) {
        tqs_blk_Lcrossfade_gainLS_flex(x, &state, x, window.data(), 1, 3);
    });
    // The gain goes from 1 at the window's start to 3 at its end, then starts again: sample 63
    // gets 3 and sample 64 gets 1.
    EXPECT_LT(max_difference(
                  out, tabulate(out.size(),
                                [&](size_t n) { return kInput[n] * (1 + 2 * window[n % 64]); })),
              1e-6);
}

TEST(BlockDynamics, ReciprocalConvergesFromEitherSide)
{
    const struct {
        float input;
        uint32_t shift;
        // The first outputs, one step per sample. For 0.5 they follow y * (2 - 0.5 * y) from 1:
        // 1.5, then 1.875, climbing towards 2. For 4 the estimate halves until it reaches 0.25 and
        // stays there.
        Signal start;
    } cases[] = {
        {4, 0, {0.5f, 0.25f, 0.25f}}, {0.5f, 0, {1.5f, 1.875f}}, {100, 4, {0.03125f, 0.015625f}}};
    for (const auto& c : cases) {
        float estimate;
        TQS_blk_LnrrecipLU_setup(&estimate, c.shift);
        const Signal out = by_blocks(Signal(2 * kBlock, c.input), [&](float* x) {
            tqs_blk_LnrrecipLU_flex(x, x, c.shift, &estimate);
        });
        EXPECT_EQ(max_difference(out, c.start), 0) << c.input;
        // Read at the start of the second block, by which time the estimate has settled; with a
        // shift of 4, an input of 100 gives 0.01 / 16 = 0.000625.
        EXPECT_FLOAT_EQ(out[kBlock], std::ldexp(1 / c.input, -static_cast<int>(c.shift)));
    }
}

}  // namespace
}  // namespace test
