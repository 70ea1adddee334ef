/*
 * Compares the complex and real FFTs with a reference DFT at each supported length, and checks the
 * lookups that lead to them. Selectors map a length to a row holding an unscaled and a scaled
 * kernel, while the state interface picks entry points by flags and keeps them in caller-supplied
 * memory until shutdown. The length lists below drive the tests and also state the expected row
 * order of the library's tables. Kernels may destroy their input, so buffers are rebuilt from the
 * original signal for each run unless preservation is itself being tested.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <set>

#include "dsp/fft/pair_selection.h"
#include "tests/dsp/transform_support.h"
#include "zepdec/dsp/fft_kernels.h"
#include "zepdec/dsp/fft_state.h"
#include "zepdec/dsp/real_fft.h"

namespace test {
namespace {

// Written out here rather than taken from the library's lists, which they check.
const std::vector<int> kMixedLengths = {6,   12,  15,  20,  24,  30,  36,  40,  45,  48,  60,
                                        72,  80,  90,  96,  120, 144, 160, 180, 192, 240, 288,
                                        320, 360, 384, 480, 576, 640, 720, 768, 960};
// The order matters: a length's position here is its expected row in the radix-8 tables, so 144
// must be row 7.
const std::vector<int> kRadix8Lengths = {64,  128, 256, 512, 1024, 2048, 4096, 144,
                                         192, 240, 320, 384, 576,  720,  768,  960};
// Radix-4 lengths whose kernels must leave the input as it was. For other lengths no such promise
// is checked, so callers should not rely on it.
const std::set<int> kRadix4KeepsInput = {2, 4, 6, 8, 12, 15, 16, 20, 24, 30, 40};

// Twelve powers of two come first, then the mixed lengths, matching the radix-4 table rows: 2 is
// row 0, 4096 is row 11 and 6 is row 12.
std::vector<int> radix4_lengths()
{
    std::vector<int> lengths;
    for (int n = 2; n <= 4096; n *= 2) lengths.push_back(n);
    lengths.insert(lengths.end(), kMixedLengths.begin(), kMixedLengths.end());
    return lengths;
}

// Twiddles rounded to six decimals set the first limit, float arithmetic the second.
constexpr double kSixDecimalLimit = 4e-6;
constexpr double kFloatLimit = 5e-7;

// Turns a position in the length list into a row address, or null when the length is not listed.
// Comparing addresses checks both that a length is found and that it leads to its own row.
const tqs_fft_pair* row_of(const tqs_fft_pair* table, const std::vector<int>& lengths, int n)
{
    const auto found = std::find(lengths.begin(), lengths.end(), n);
    return found == lengths.end() ? nullptr : table + (found - lengths.begin());
}

TEST(FftSelectors, FindExactlyTheirLengthsInTableOrder)
{
    const std::vector<int> radix4 = radix4_lengths();
    // Runs from negative lengths to well past 4096, so that near misses are shown to give null as
    // well.
    for (int n = -64; n <= 8192; ++n) {
        SCOPED_TRACE(n);
        const tqs_fft_pair* forward = row_of(tqs_r4_cplx_fwd_pair_table, radix4, n);
        const tqs_fft_pair* inverse = row_of(tqs_r4_cplx_inv_pair_table, radix4, n);
        ASSERT_EQ(TQS_r4_cplx_fwd_pair(n), forward);
        ASSERT_EQ(TQS_r4_cplx_inv_pair(n), inverse);
        ASSERT_EQ(tqs_valid_pair_ptr(forward), forward ? 1 : 0);
        ASSERT_EQ(TQS_r4_cplx_fwd_unscaled(n), forward ? forward->unscaled : nullptr);
        ASSERT_EQ(TQS_r4_cplx_fwd_scaled(n), forward ? forward->scaled : nullptr);
        ASSERT_EQ(TQS_r4_cplx_inv_unscaled(n), inverse ? inverse->unscaled : nullptr);
        ASSERT_EQ(TQS_r4_cplx_inv_scaled(n), inverse ? inverse->scaled : nullptr);

        const tqs_fft_pair* forward8 = row_of(tqs_r8_cplx_fwd_pair_table, kRadix8Lengths, n);
        const tqs_fft_pair* inverse8 = row_of(tqs_r8_cplx_inv_pair_table, kRadix8Lengths, n);
        ASSERT_EQ(TQS_r8_cplx_fwd_pair(n), forward8);
        ASSERT_EQ(TQS_r8_cplx_inv_pair(n), inverse8);
        // Where both families have a length, radix 8 wins: 64 gives its radix-8 row, 32 the
        // radix-4 row, and 10 null.
        ASSERT_EQ(tqs::select_forward_pair(n), forward8 ? forward8 : forward);
        ASSERT_EQ(tqs::select_inverse_pair(n), inverse8 ? inverse8 : inverse);
    }
    // Checks order as well as content, because the row positions depend on it.
    EXPECT_EQ(std::vector<int>(tqs_non_power_two_lengths,
                               tqs_non_power_two_lengths + tqs_num_of_non_power_two_lengths),
              kMixedLengths);
}

TEST(FftSelectors, CallsWithoutAPairFallBackToRadix4OrDoNothing)
{
    const struct {
        decltype(&tqs::forward_fft) run;
        const tqs_fft_pair* pair;
        int sign;
        double gain;
    } cases[] = {
        {tqs::forward_fft, tqs::select_forward_pair(64), kForward, 1},
        {tqs::forward_fft_scaled, tqs::select_forward_pair(64), kForward, 1.0 / 64},
        {tqs::inverse_fft, tqs::select_inverse_pair(64), kInverse, 1},
        {tqs::inverse_fft_scaled, tqs::select_inverse_pair(64), kInverse, 1.0 / 64},
    };
    const Signal input = noise(128, 1);
    for (const auto& c : cases) {
        // Each call runs once with its selected pair and once with null. Both must give the right
        // transform, since 64 points exist in radix 4 to fall back on.
        for (const tqs_fft_pair* pair : {c.pair, static_cast<const tqs_fft_pair*>(nullptr)}) {
            const TransformBuffer out(128);
            c.run(pair, out.cplx(), TransformBuffer(input).cplx(), 64);
            EXPECT_LT(relative_error(out, scaled(reference_dft(input, c.sign), c.gain)),
                      kFloatLimit);
        }
        // No family has 10 points, so a null pair leaves nothing to run. The output buffer starts
        // out holding the noise and must still hold it afterwards.
        const TransformBuffer untouched(input);
        c.run(nullptr, untouched.cplx(), TransformBuffer(128).cplx(), 10);
        EXPECT_EQ(untouched.values(), input);
    }
}

// Runs both kernels of a pair on the same signal; the scaled one must give the spectrum divided by
// the number of points. The input interleaves real and imaginary parts, so its size is twice that
// number.
void expect_pair_computes(const tqs_fft_pair& pair, const Signal& input, const Signal& spectrum,
                          double limit, bool keeps_input)
{
    const double n = double(input.size() / 2);
    for (const auto& [kernel, gain] : {std::pair{pair.unscaled, 1.0}, {pair.scaled, 1 / n}}) {
        // A fresh copy for each kernel, since the previous one may have overwritten its input.
        const TransformBuffer in(input);
        const TransformBuffer out(input.size());
        kernel(out.cplx(), in.cplx(), 0);
        EXPECT_LT(relative_error(out, scaled(spectrum, gain)), limit) << "gain " << gain;
        // Reads as an implication: only if the kernel is meant to keep its input must the buffer
        // be unchanged.
        EXPECT_TRUE(!keeps_input || in.values() == input);
    }
}

TEST(FftKernels, MatchTheDft)
{
    for (const int n : radix4_lengths()) {
        const Signal input = noise(2 * n, 1, n);
        for (const int sign : {kForward, kInverse}) {
            SCOPED_TRACE(testing::Message() << n << " points, sign " << sign);
            const Signal spectrum = reference_dft(input, sign);
            // In radix 4, 16 points and the lengths that are not powers of two get the looser
            // limit: 12 and 16 are held to 4e-6, 32 to 5e-7.
            const bool is_rounded = n == 16 || !std::has_single_bit(unsigned(n));
            expect_pair_computes(
                *(sign == kForward ? TQS_r4_cplx_fwd_pair : TQS_r4_cplx_inv_pair)(n), input,
                spectrum, is_rounded ? kSixDecimalLimit : kFloatLimit,
                kRadix4KeepsInput.contains(n));
            if (const auto* radix8 =
                    (sign == kForward ? TQS_r8_cplx_fwd_pair : TQS_r8_cplx_inv_pair)(n)) {
                // Radix 8 is held to the tighter limit at each of its lengths, so 192 points must
                // be more accurate here than in radix 4. Only the 64-point kernels must keep their
                // input.
                expect_pair_computes(*radix8, input, spectrum, kFloatLimit, n == 64);
            }
        }
    }
}

TEST(FftKernels, UseTheTwiddleRoundingOfTheirFamily)
{
    // An impulse at index 1 brings the first twiddle of the last stage out in bin 1.
    const struct {
        // The twiddle is one step of 1/n turn, negative for forward and positive for inverse
        // kernels. Six decimals mark the rounded family: 0.92388f is not the float nearest to
        // cos(pi / 8), so exact equality shows which table a kernel uses.
        tqs_fft_kernel kernel;
        size_t n;
        tqs_cplx twiddle;
    } cases[] = {
        {TQS_r4_fft_16, 16, {0.92388f, -0.382683f}},
        {TQS_r4_fft_12, 12, {0.866025f, -0.5f}},
        {TQS_r4_inv_fft_96, 96, {0.997859f, 0.065403f}},
        {TQS_r4_fft_32, 32, {0.98078528f, -0.19509032f}},
        {TQS_r8_fft_192, 192, {0.99946459f, -0.032719083f}},
    };
    for (const auto& c : cases) {
        const TransformBuffer out(2 * c.n);
        // Position 2 in the interleaved floats is the real part of complex index 1.
        c.kernel(out.cplx(), TransformBuffer(impulse(2 * c.n, 2)).cplx(), 0);
        EXPECT_EQ(out.cplx()[1].re, c.twiddle.re) << c.n;
        EXPECT_EQ(out.cplx()[1].im, c.twiddle.im) << c.n;
    }
}

TEST(FftState, SupportsItsLengthsAndKindsOnly)
{
    const std::vector<int> lengths = radix4_lengths();
    const GuardedMemory memory(47, 0xFF, 1);
    for (uint32_t n = 0; n <= 4097; ++n) {
        // The state interface stops at 2048 points, although the kernels go on to 4096.
        const bool has_complex =
            n <= 2048 && std::count(lengths.begin(), lengths.end(), int(n)) != 0;
        for (const uint32_t flags : {0u, 15u, 16u, 255u, 256u}) {
            // The low four flag bits work for each supported length, the next four only for powers
            // of two. So 12 points accept 15 but refuse 16, while 64 points accept 255 but refuse
            // 256.
            const bool supported = has_complex && flags < (std::has_single_bit(n) ? 256 : 16);
            ASSERT_EQ(TQS_fft_is_supported(n, flags), supported ? 1 : 0) << n << " " << flags;
            ASSERT_EQ(TQS_fft_state_query_mem(n, flags), supported ? 47u : 0u);
            ASSERT_EQ(TQS_fft_scratch_query_mem(n, flags), 0u);
            // The state is expected 7 bytes into this block, at the next aligned address, which
            // leaves 40 of the 47 bytes. The queried size includes that slack, so callers may pass
            // memory of any alignment but must use the returned pointer.
            ASSERT_EQ(static_cast<void*>(TQS_fft_init(memory.data(), n, flags)),
                      supported ? memory.data<char>() + 7 : nullptr);
        }
    }
    EXPECT_EQ(TQS_fft_init(nullptr, 64, 1), nullptr);
}

TEST(FftState, HoldsOnlyTheRequestedEntryPointsUntilShutdown)
{
    const GuardedMemory memory(47);
    // Tries each combination of the eight request bits.
    for (uint32_t flags = 0; flags < 256; ++flags) {
        TQS_fft_state* state = TQS_fft_init(memory.data(), 64, flags);
        ASSERT_EQ(state, memory.data());
        // An entry point has two request bits four apart, the lower for complex and the upper for
        // real transforms, so 17 is 1 + 16. Flags of 32 alone, for example, meet only the mask 34
        // and set just the unscaled forward entry.
        ASSERT_EQ(state->fwd_scaled, flags & 17 ? tqs_fft_fwd_scl_64 : nullptr);
        ASSERT_EQ(state->fwd_unscaled, flags & 34 ? tqs_fft_fwd_usc_64 : nullptr);
        ASSERT_EQ(state->inv_scaled, flags & 68 ? tqs_fft_inv_scl_64 : nullptr);
        ASSERT_EQ(state->inv_unscaled, flags & 136 ? tqs_fft_inv_usc_64 : nullptr);
        ASSERT_EQ(state->flags, flags);
        TQS_fft_shutdown(state);
        // Shutdown must clear the whole state to zero bytes, padding included, so the entry points
        // cannot be used afterwards. The next pass writes a new state into the same memory.
        ASSERT_EQ(std::count(memory.data<char>(), memory.data<char>() + sizeof *state, 0),
                  ptrdiff_t{sizeof *state});
    }
    TQS_fft_shutdown(nullptr);
}

TEST(FftState, ComplexTransformsMatchTheDft)
{
    const GuardedMemory memory(47);
    for (const int n : radix4_lengths()) {
        // The state interface refuses this length and would return null.
        if (n == 4096) continue;
        // Flags 15 request the four complex transforms, which the cases below call in turn.
        const TQS_fft_state* state = TQS_fft_init(memory.data(), n, 15);
        const Signal input = noise(2 * n, 1, n);
        const Signal forward = reference_dft(input, kForward);
        const Signal inverse = reference_dft(input, kInverse);
        const std::pair<decltype(&TQS_fft_CLfwd_scaledCL), Signal> cases[] = {
            {TQS_fft_CLfwd_unscaledCL, forward},
            {TQS_fft_CLfwd_scaledCL, scaled(forward, 1.0 / n)},
            {TQS_fft_CLinv_unscaledCL, inverse},
            {TQS_fft_CLinv_scaledCL, scaled(inverse, 1.0 / n)},
        };
        for (const auto& [transform, expected] : cases) {
            const TransformBuffer in(input);
            const TransformBuffer out(2 * n);
            transform(state, out.cplx(), in.cplx());
            // Unlike the radix-4 pair, the state's 16-point transform is held to the tighter
            // limit.
            EXPECT_LT(relative_error(out, expected),
                      std::has_single_bit(unsigned(n)) ? kFloatLimit : kSixDecimalLimit)
                << n;
            // 16 points are exempt: the pair's kernels must keep their input at that length, but
            // this interface is not held to it.
            EXPECT_TRUE(n == 16 || !kRadix4KeepsInput.contains(n) || in.values() == input) << n;
        }
    }
}

TEST(FftState, PowerOfTwoEntryPointsTakeTheirSourceFromAnyBuffer)
{
    for (const tqs_fft_entry_point* table :
         {tqs_fft_cplx_fwd_scl, tqs_fft_cplx_fwd_usc, tqs_fft_cplx_inv_scl, tqs_fft_cplx_inv_usc}) {
        // The tables are indexed by the base-2 logarithm of the length, so slot 0 would be a
        // single point and stays empty.
        EXPECT_EQ(table[0], nullptr);
        for (int log2_n = 1; log2_n <= 11; ++log2_n) {
            SCOPED_TRACE(log2_n);
            const Signal input = noise(2u << log2_n, 1);
            const TransformBuffer spare(input.size());
            // Up to 8 points the entry points must manage without a work buffer; from 16 on they
            // get one as large as the signal.
            tqs_cplx* const work = log2_n > 3 ? spare.cplx() : nullptr;

            const TransformBuffer in(input);
            const TransformBuffer out(input.size());
            // The plain call gives the reference that the three variants below must match bit for
            // bit.
            table[log2_n](out.cplx(), in.cplx(), work);
            EXPECT_EQ(in.values(), input);

            const TransformBuffer null_source(input);
            const TransformBuffer own_source(input);
            const TransformBuffer from_work(input.size());
            // A null source means that the destination already holds the input.
            table[log2_n](null_source.cplx(), nullptr, work);
            table[log2_n](own_source.cplx(), own_source.cplx(), work);
            // Here the source doubles as the work buffer and may be destroyed, so this call comes
            // last, after the check that it was intact.
            table[log2_n](from_work.cplx(), in.cplx(), in.cplx());
            EXPECT_EQ(null_source.values(), out.values());
            EXPECT_EQ(own_source.values(), out.values());
            EXPECT_EQ(from_work.values(), out.values());
        }
    }
}

// Builds the expected layout of a real transform: N real samples give N floats. Bins 0 and N/2 of
// a real signal have no imaginary part, so the real part of bin N/2 takes the empty imaginary
// place of bin 0. For N = 8, float 8 (the real part of bin 4) moves to float 1, and bins 0 to 3
// are kept.
Signal packed_half_spectrum(const Signal& samples)
{
    Signal as_complex(2 * samples.size());
    for (size_t i = 0; i < samples.size(); ++i) as_complex[2 * i] = samples[i];
    Signal spectrum = reference_dft(as_complex, kForward);
    spectrum[1] = spectrum[samples.size()];
    spectrum.resize(samples.size());
    return spectrum;
}

TEST(RealFft, BothInterfacesMatchThePackedDftAtTheirScales)
{
    using Buffer = const TransformBuffer&;
    const GuardedMemory memory(47);
    // Here n counts complex points, so a transform covers 2n real samples.
    for (int n = 2; n <= 4096; n *= 2) {
        const Signal samples = noise(2 * n, 1, n);
        const Signal spectrum = packed_half_spectrum(samples);
        // Runs one transform on a temporary copy of its input and compares the result with the
        // scaled target. The default argument takes the line of the call, so a failure points to
        // the case and not to this helper.
        const auto expect = [&](const Signal& from, const Signal& to, double gain, auto transform,
                                int line = __builtin_LINE()) {
            const TransformBuffer out(2 * n);
            transform(TransformBuffer(from), out);
            EXPECT_LT(relative_error(out, scaled(to, gain)),
                      n == 16 ? kSixDecimalLimit : 2 * kFloatLimit)
                << "n " << n << ", line " << line;
        };
        // clang-format off
        expect(samples, spectrum, 1, [&](Buffer in, Buffer out) { TQS_r4_rfft_nn(in.real(), out.cplx(), n); });
        // Scaled forward transforms divide by the 2n samples: for n = 64 the gain is 0.5 / 64 =
        // 1/128.
        expect(samples, spectrum, 0.5 / n, [&](Buffer in, Buffer out) { TQS_r4_rfft_nn_s(in.real(), out.cplx(), n); });
        // The split form takes the upper half of the samples first, then the lower half. Its
        // unscaled variant still has a gain of 1/n, twice that of the scaled one.
        expect(samples, spectrum, 1.0 / n, [&](Buffer in, Buffer out) { TQS_r4_rsplit_fft_nn(in.real() + n, in.real(), out.cplx(), n); });
        expect(samples, spectrum, 0.5 / n, [&](Buffer in, Buffer out) { TQS_r4_rsplit_fft_nn_s(in.real() + n, in.real(), out.cplx(), n); });
        // An unscaled inverse returns the samples times 2n, so a forward and inverse round trip
        // needs the scaled form on exactly one side.
        expect(spectrum, samples, 2 * n, [&](Buffer in, Buffer out) { TQS_r4_inv_rfft_nn(in.cplx(), out.real(), n); });
        expect(spectrum, samples, 2 * n, [&](Buffer in, Buffer out) { TQS_r4_inv_rfft_half_n(in.cplx(), out.real(), n); });
        expect(spectrum, samples, 1, [&](Buffer in, Buffer out) { TQS_r4_inv_rfft_nn_s(in.cplx(), out.real(), n); });

        if (n == 4096) continue;
        // 0xF0 sets only the four bits for real transforms, so the state must work without the
        // complex ones being requested.
        const TQS_fft_state* state = TQS_fft_init(memory.data(), n, 0xF0);
        expect(samples, spectrum, 1, [&](Buffer in, Buffer out) { TQS_fft_CLfwd_unscaledL(state, out.cplx(), in.real()); });
        expect(samples, spectrum, 0.5 / n, [&](Buffer in, Buffer out) { TQS_fft_CLfwd_scaledL(state, out.cplx(), in.real()); });
        expect(spectrum, samples, 2 * n, [&](Buffer in, Buffer out) { TQS_fft_Linv_unscaledCL(state, out.real(), in.cplx()); });
        expect(spectrum, samples, 1, [&](Buffer in, Buffer out) { TQS_fft_Linv_scaledCL(state, out.real(), in.cplx()); });
        // clang-format on
    }
}

TEST(RealFft, WritesNothingForAnUnsupportedLength)
{
    const TransformBuffer nothing(0);  // its guards abort the test on any write
    // 12 is a valid complex length but not a power of two, which real transforms need; the others
    // fall below or above the supported range.
    for (const int n : {-4, 0, 1, 12, 8192}) {
        TQS_r4_rfft_nn(nothing.real(), nothing.cplx(), n);
        TQS_r4_rsplit_fft_nn(nothing.real(), nothing.real(), nothing.cplx(), n);
        TQS_r4_inv_rfft_nn(nothing.cplx(), nothing.real(), n);
    }
}

}  // namespace
}  // namespace test
