/*
 * Turns a block of 256 coefficients into the values that the overlap-add takes, in place. A long
 * block is twiddled, put through a 128-point complex FFT and twiddled again, while a switched
 * block is split into two DCT-IVs of 128 points. The LFE, with eight coefficients, skips the FFT
 * and sums precomputed terms, then shares the long block's twiddle tables. The FFT routines come
 * from select_transforms, which has to run first. `work` and `coef` must not overlap, since data
 * passes from one to the other and back.
 */
#include "decoder/core/backend/transform.h"

#include "common/const_math.h"
#include "decoder/core/backend/base/sample_block.h"
#include "dsp/cplx.h"
#include "dsp/fft/pair_selection.h"
#include "zepdec/dsp/dct.h"
#include "zepdec/dsp/dct_tables.h"

namespace omc {
namespace {

namespace ct = zep::ct;
using namespace simd;
using tqs::as_complex;

// A real transform runs on a complex FFT of half its length: 256 coefficients take 128 points, and
// the 128 of a short transform take 64.
constexpr int kLongFftLength = kBlockBins / 2;
constexpr int kShortFftLength = kBlockBins / 4;
constexpr int kShortBlockBins = kBlockBins / 2;
constexpr int kUnclippedGainRange = 2;
constexpr int kLfeCoefficients = 8;

// In half turns.
constexpr double twiddle_angle(int bin)
{
    return (8 * bin + 1) / 2048.0;
}

// The angles run from 1/2048 to 1017/2048 of a half turn, short of a quarter turn, so all entries
// of both tables are negative. The signs in the loops below count on that negation.
alignas(32) constexpr auto zep_omc_int_zcos1 = ct::table<float, kLongFftLength>([](int bin) {
    return -ct::cos_pi(twiddle_angle(bin));
});
alignas(32) constexpr auto zep_omc_int_zsin1 = ct::table<float, kLongFftLength>([](int bin) {
    return -ct::sin_pi(twiddle_angle(bin));
});

// The FFT bin that the pre-twiddle puts a coefficient in.
constexpr int bin_of(int coefficient)
{
    // Even coefficients fill the bins from the bottom and odd ones from the top: 0, 1, 2 and 3 go
    // to bins 0, 127, 1 and 126.
    return (coefficient % 2 == 0 ? coefficient : kBlockBins - 1 - coefficient) / 2;
}

// What one LFE coefficient adds to the first half of the inverse FFT's output. The second half
// repeats it, negated if the bin is odd.
struct alignas(32) LfeTerm {
    std::array<float, kLongFftLength / 2> re;
    std::array<float, kLongFftLength / 2> im;
};

constexpr auto zep_omc_int_lfe_tdtab = [] {
    std::array<LfeTerm, kLfeCoefficients> terms{};
    for (int coefficient = 0; coefficient < kLfeCoefficients; ++coefficient) {
        const int bin = bin_of(coefficient);
        // The extra 1.5 or 1.0 half turns are the factors -i and -1 with which an even or an odd
        // coefficient enters its bin.
        const double phase = twiddle_angle(bin) + (coefficient % 2 == 0 ? 1.5 : 1.0);
        for (int i = 0; i < kLongFftLength / 2; ++i) {
            // A bin makes `bin` full turns over 128 outputs, so 64 outputs further on the angle
            // has grown by `bin` half turns. That is why half the outputs are enough.
            const double angle = phase + 2.0 * bin * i / kLongFftLength;
            terms[coefficient].re[i] = static_cast<float>(ct::cos_pi(angle));
            terms[coefficient].im[i] = static_cast<float>(ct::sin_pi(angle));
        }
    }
    return terms;
}();

void long_transform(const tqs_fft_pair* fft, float* work, float* coef)
{
    alignas(32) std::array<float, kBlockBins> twiddled;
    for (size_t bin = 0; bin < kLongFftLength; bin += kLanes) {
        const float* low = coef + 2 * bin;
        // Runs down from the top, so that bin 0 pairs coefficients 0 and 255, and bin 1 pairs 2
        // and 253.
        const float* high = coef + kBlockBins - 2 * (bin + kLanes);
        const f32v even = evens(load(low), load(low + kLanes));
        const f32v odd = reverse(odds(load(high), load(high + kLanes)));
        const f32v cosine = load(&zep_omc_int_zcos1[bin]);
        const f32v sine = load(&zep_omc_int_zsin1[bin]);
        const f32v re = mul_add(cosine, odd, -sine * even);
        // The input is conjugated, which lets a forward FFT do the work of an inverse one. Its
        // output is then conjugated too, and the second loop allows for that in its signs.
        const f32v im = -mul_add(sine, odd, cosine * even);
        store(&twiddled[2 * bin], zip_low(re, im));
        store(&twiddled[2 * bin + kLanes], zip_high(re, im));
    }
    tqs::forward_fft(fft, as_complex(work), as_complex(twiddled.data()), kLongFftLength);
    for (size_t bin = 0; bin < kLongFftLength; bin += kLanes) {
        const f32v first = load(work + 2 * bin);
        const f32v second = load(work + 2 * bin + kLanes);
        const f32v re = evens(first, second);
        const f32v im = odds(first, second);
        const f32v cosine = load(&zep_omc_int_zcos1[bin]);
        const f32v sine = load(&zep_omc_int_zsin1[bin]);
        store(coef + bin, clip_to_full_scale(mul_add(cosine, re, sine * im)));
        store(coef + kLongFftLength + bin, clip_to_full_scale(mul_add(sine, re, -cosine * im)));
    }
}

// A 128-point DCT-IV that uses up its input.
void short_dct(const tqs_fft_pair* fft, float* out, float* in)
{
    // The data goes from `in` to `out`, back to `in` and at last to `out`, so the two must be
    // separate buffers of 128 floats.
    tqs_dct4_premodulation(as_complex(out), in, tqs_dct_twiddle_table16_L64_1.data(),
                           tqs_dct_twiddle_table16_L64_2.data(), kShortFftLength);
    tqs::forward_fft(fft, as_complex(in), as_complex(out), kShortFftLength);
    tqs_dct4_postmodulation_shl1(out, as_complex(in), tqs_dct_twiddle_table16_L64.data(),
                                 tqs_dct_twiddle_table16_L64_cos.data(), kShortFftLength);
}

// The coefficients of the two transforms are interleaved.
void short_transforms(const tqs_fft_pair* fft, float* work, float* coef)
{
    // Each transform is taken in reverse with alternating signs: work[0] is coef[254], work[1] is
    // -coef[252], and the second transform starts at work[128] with coef[255]. All of `coef` is
    // read before any of it is overwritten.
    for (int i = 0; i < kShortBlockBins; ++i) {
        const float sign = i % 2 == 0 ? 1.0f : -1.0f;
        work[i] = sign * coef[kBlockBins - 2 - 2 * i];
        work[kShortBlockBins + i] = sign * coef[kBlockBins - 1 - 2 * i];
    }
    alignas(32) std::array<float, kBlockBins> values;
    for (int half = 0; half < 2; ++half) {
        float* transformed = &values[half * kShortBlockBins];
        short_dct(fft, transformed, work + half * kShortBlockBins);
        const int offset = half * kShortFftLength;
        // Even outputs run up and odd ones down. The first transform fills 0 to 63 and 255 to 192,
        // the second 64 to 127 and 191 to 128.
        for (int i = 0; i < kShortFftLength; ++i) {
            coef[offset + i] = transformed[2 * i];
            coef[kBlockBins - 1 - offset - i] = transformed[2 * i + 1];
        }
    }
}

}  // namespace

xfmd_ctx select_transforms()
{
    // The lengths must match those that long_transform and short_dct pass to forward_fft.
    return {tqs::select_forward_pair(kLongFftLength), tqs::select_forward_pair(kShortFftLength)};
}

void zep_omc_int_xfmd_imdct(const xfmd_ctx& ctx, bool blksw, float* work, float* coef, int gainrng)
{
    // The long transform clips as it stores, so gainrng matters to short blocks alone.
    if (!blksw) return long_transform(ctx.long_fft, work, coef);
    short_transforms(ctx.short_fft, work, coef);
    if (gainrng >= kUnclippedGainRange) return;
    for (size_t i = 0; i < kBlockBins; i += kLanes)
        store(coef + i, clip_to_full_scale(load(coef + i)));
}

void zep_omc_int_xfmd_lfe_imdct(float* work, float* coef)
{
    zep_omc_int_ifft_td(coef, work);
    zep_omc_int_idctsc2_lfe(work, coef);
}

void zep_omc_int_ifft_td(const float* coef, float* work)
{
    constexpr size_t kHalf = kLongFftLength / 2;
    const auto sum_terms = [coef](auto part, float* out) {
        for (size_t i = 0; i < kHalf; i += kLanes) {
            // Terms of even and odd bins are summed apart, because in the second half of the
            // output only the odd ones change sign. Coefficient 1, in bin 127, counts as odd.
            f32v by_parity[2] = {};
            for (int coefficient = 0; coefficient < kLfeCoefficients; ++coefficient) {
                f32v& total = by_parity[bin_of(coefficient) % 2];
                const f32v term = load(&(zep_omc_int_lfe_tdtab[coefficient].*part)[i]);
                total = mul_add(splat(coef[coefficient]), term, total);
            }
            store(out + i, by_parity[0] + by_parity[1]);
            store(out + kHalf + i, by_parity[0] - by_parity[1]);
        }
    };
    sum_terms(&LfeTerm::re, work);
    sum_terms(&LfeTerm::im, work + kLongFftLength);
}

// The signs of the sine and cosine terms of `im` are opposite to those in long_transform, because
// the terms summed here form a true inverse FFT and not its conjugate.
void zep_omc_int_idctsc2_lfe(const float* work, float* coef)
{
    for (size_t bin = 0; bin < kLongFftLength; bin += kLanes) {
        const f32v re = load(work + bin);
        const f32v im = load(work + kLongFftLength + bin);
        const f32v cosine = load(&zep_omc_int_zcos1[bin]);
        const f32v sine = load(&zep_omc_int_zsin1[bin]);
        store(coef + bin, mul_add(cosine, re, -sine * im));
        store(coef + kLongFftLength + bin, mul_add(sine, re, cosine * im));
    }
}

}  // namespace omc
