/*
 * Does arithmetic sample by sample on blocks of TQS_BLOCK_LENGTH floats: constants, gains, limits,
 * sums, extremes and comparisons. Most functions hand a small operation to map_block or scale, and
 * the in-place ones pass the same block as input and output. Nothing is kept from one call to the
 * next, so blocks may be processed in any order.
 */
#include "zepdec/dsp/block.h"

#include <algorithm>
#include <functional>

#include "dsp/primitives/elementwise.h"
#include "dsp/primitives/forms.h"

using namespace tqs;
using simd::max_num;
using simd::min_num;
using simd::splat;

namespace {

// Replaces a with (a + b) * gain and b with (a - b) * gain. Both blocks are loaded before either
// is stored, because each result needs both old values. They must be distinct blocks: if a and b
// were the same, the second store would overwrite the sum.
void sum_and_difference(float* a, float* b, float gain)
{
    simd::for_each(TQS_BLOCK_LENGTH, [&]<class V>(V, size_t i) {
        const V x = simd::load<V>(a + i);
        const V y = simd::load<V>(b + i);
        simd::store(a + i, (x + y) * gain);
        simd::store(b + i, (x - y) * gain);
    });
}

}  // namespace

TQS_DEFINE_FORMS(void, blk_Lconst, float* out, float value)
{
    std::fill_n(out, TQS_BLOCK_LENGTH, value);
}

void tqs_BLmaxBLL_flex(float* out, const float* in, float floor)
{
    map_block(
        out, [floor]<class V>(V x) { return max_num(x, splat<V>(floor)); }, in);
}

void TQS_BLmaxBLL_strict(float* out, const float* in, float floor)
{
    // Differs from the flex form only in using max_nan where that one uses max_num, so the two
    // should not be merged.
    map_block(
        out, [floor]<class V>(V x) { return simd::max_nan(x, splat<V>(floor)); }, in);
}

void tqs_BLmaxBLL_inplace_flex(float* block, float floor)
{
    tqs_BLmaxBLL_flex(block, block, floor);
}

void TQS_BLmaxBLL_inplace_strict(float* block, float floor)
{
    TQS_BLmaxBLL_strict(block, block, floor);
}

TQS_DEFINE_FORMS(void, BLmpyBLS_inplace, float* block, float gain)
{
    scale(block, block, gain, TQS_BLOCK_LENGTH);
}

TQS_DEFINE_FORMS(void, BLmpy_scaleBLSU, float* out, const float* in, float gain, uint32_t shift)
{
    // The shift and the gain become one factor first, so each sample is multiplied once: shift 3
    // and gain 0.5 give a factor of 4.
    scale(out, in, power_of_two(shift) * gain, TQS_BLOCK_LENGTH);
}

TQS_DEFINE_FORMS(void, BLmpy_scale_xBLSU, float* out, const float* in, float gain, uint32_t shift)
{
    tqs_BLmpy_scaleBLSU_flex(out, in, gain, shift);
}

TQS_DEFINE_FORMS(void, BLmpy_scaleBLSU_inplace, float* block, float gain, uint32_t shift)
{
    tqs_BLmpy_scaleBLSU_flex(block, block, gain, shift);
}

TQS_DEFINE_FORMS(void, BLsaddBLL, float* out, const float* in, float offset)
{
    map_block(
        out, [offset](auto x) { return offset + x; }, in);
}

TQS_DEFINE_FORMS(void, blk_LabsL, float* out, const float* in)
{
    map_block(
        out, [](auto x) { return simd::abs(x); }, in);
}

TQS_DEFINE_FORMS(void, blk_LclipL, float* out, const tqs_clip_limits* limits, const float* in)
{
    // The limits are copied, so writing `out` cannot change them midway. The upper limit is
    // applied last and wins if the two are crossed: with lower 2 and upper 1, every number becomes
    // 1.
    const auto clip = [range = *limits]<class V>(V x) {
        return min_num(max_num(x, splat<V>(range.lower)), splat<V>(range.upper));
    };
    map_block(out, clip, in);
}

TQS_DEFINE_FORMS(void, blk_LsaddLL, float* out, const float* a, const float* b)
{
    map_block(out, std::plus{}, a, b);
}

TQS_DEFINE_FORMS(void, blk_LsubLL, float* out, const float* a, const float* b)
{
    map_block(out, std::minus{}, a, b);
}

TQS_DEFINE_FORMS(void, blk_LmaxLL, float* out, const float* a, const float* b)
{
    map_block(
        out, [](auto x, auto y) { return max_num(x, y); }, a, b);
}

TQS_DEFINE_FORMS(void, blk_LminLL, float* out, const float* a, const float* b)
{
    map_block(
        out, [](auto x, auto y) { return min_num(x, y); }, a, b);
}

TQS_DEFINE_FORMS(void, blk_LmaxLLL, float* out, const float* a, const float* b, const float* c)
{
    map_block(
        out, [](auto x, auto y, auto z) { return max_num(max_num(x, y), z); }, a, b, c);
}

TQS_DEFINE_FORMS(void, blk_LminLLL, float* out, const float* a, const float* b, const float* c)
{
    map_block(
        out, [](auto x, auto y, auto z) { return min_num(min_num(x, y), z); }, a, b, c);
}

TQS_DEFINE_FORMS(void, blk_Lmpy_shlLLU, float* out, const float* a, const float* b, uint32_t shift)
{
    // The double factor makes the whole product double, rounded to float once at the end. An
    // intermediate beyond float range therefore does no harm: 2^120 shifted by 10 and times 2^-20
    // gives 2^110.
    const double factor = power_of_two(shift);
    for (size_t i = 0; i < TQS_BLOCK_LENGTH; ++i) out[i] = static_cast<float>(a[i] * factor * b[i]);
}

TQS_DEFINE_FORMS(void, blk_Lmpy_shlLSU, float* out, const float* in, const float* gains,
                 uint32_t shift)
{
    // Here the products stay in float and the shift comes before the gain, so a sample can
    // overflow on the shift even if its gain would bring it back into range.
    const float factor = power_of_two(shift);
    map_block(
        out, [factor](auto x, auto gain) { return x * factor * gain; }, in, gains);
}

TQS_DEFINE_FORMS(void, blk_LcmpLL, float* out, const tqs_compare_values* values, const float* a,
                 const float* b)
{
    const tqs_compare_values choice = *values;
    for (size_t i = 0; i < TQS_BLOCK_LENGTH; ++i) {
        // Equal samples take value_le; a NaN on either side fails the comparison and takes
        // value_gt.
        out[i] = a[i] <= b[i] ? choice.value_le : choice.value_gt;
    }
}

TQS_DEFINE_FORMS(void, blk_LLshuffleLL_inplace, float* a, float* b)
{
    // Halving here lets the deshuffle undo it with a gain of 1: 3 and 1 become 2 and 1, then 3 and
    // 1 again.
    sum_and_difference(a, b, 0.5f);
}

TQS_DEFINE_FORMS(void, blk_LLdeshuffleLL_inplace, float* a, float* b)
{
    sum_and_difference(a, b, 1);
}
