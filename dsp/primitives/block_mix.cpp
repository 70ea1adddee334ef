// The mixes of blocks. Where each applies its power of two, to a gain or to a sum, matters only at
// the ends of the float range, but is part of its result.
#include <algorithm>
#include <array>
#include <cstdarg>
#include <initializer_list>
#include <utility>

#include "dsp/primitives/elementwise.h"
#include "dsp/primitives/forms.h"
#include "zepdec/dsp/mix.h"

using namespace tqs;

namespace {

using Block = std::array<float, TQS_BLOCK_LENGTH>;

// Sets the order of summation in TQS_blk_Lmix_shlaL(), and so its rounding.
constexpr uint32_t kInputsPerGroup = 4;

// The sum of `count` inputs, at least one, which next_input() yields in order, each weighted with
// its gain times `gain_scale`.
template <class NextInput>
ZEP_INLINE Block weighted_sum(const float* gains, float gain_scale, size_t count,
                              NextInput next_input)
{
    // Left uninitialised because the first input overwrites all of it. With a count of zero it
    // would be returned unset, so callers must rule that out.
    Block sum;
    scale(sum.data(), next_input(), gains[0] * gain_scale, sum.size());
    for (size_t k = 1; k < count; ++k)
        add_scaled(sum.data(), next_input(), gains[k] * gain_scale, sum.size());
    return sum;
}

// The sum times `factor`. A single input has its gain scaled instead.
template <class NextInput>
ZEP_INLINE void mix_group(float* out, const float* gains, float factor, size_t count,
                          NextInput next_input)
{
    // Two inputs with shift 3 give (g0 * x0 + g1 * x1) * 8, while one input gives x0 * (g0 * 8)
    // and the final scaling is by 1.
    const Block sum = weighted_sum(gains, count == 1 ? factor : 1, count, next_input);
    scale(out, sum.data(), count == 1 ? 1 : factor, sum.size());
}

ZEP_INLINE void mix(float* out, const float* gains, uint32_t shift,
                    std::initializer_list<const float*> inputs)
{
    // The lambda advances this pointer, so the inputs must be fetched in the order of their gains.
    const auto* input = inputs.begin();
    mix_group(out, gains, power_of_two(shift), inputs.size(), [&] { return *input++; });
}

// Unlike mix(), it scales each gain whatever the count: two inputs with shift 3 give (g0 * 8) * x0
// + (g1 * 8) * x1. The list comes by reference so that va_arg in the lambda advances the caller's
// own list, which the caller then ends.
void mix_arguments(float* out, const float* gains, uint32_t shift, uint32_t n, va_list& inputs)
{
    // Without inputs `out` keeps its old contents; it is not cleared.
    if (n == 0) return;
    const Block sum =
        weighted_sum(gains, power_of_two(shift), n, [&] { return va_arg(inputs, const float*); });
    // `out` is written only once all inputs have been read, so it may be one of them.
    std::copy(sum.begin(), sum.end(), out);
}

}  // namespace

TQS_DEFINE_FORMS(void, blk_LmixL, float* out, const float* gains, const float* in0)
{
    mix(out, gains, 0, {in0});
}

TQS_DEFINE_FORMS(void, blk_LmixLL, float* out, const float* gains, const float* in0,
                 const float* in1)
{
    mix(out, gains, 0, {in0, in1});
}

TQS_DEFINE_FORMS(void, blk_LmixLLL, float* out, const float* gains, const float* in0,
                 const float* in1, const float* in2)
{
    mix(out, gains, 0, {in0, in1, in2});
}

TQS_DEFINE_FORMS(void, blk_LmixLLLL, float* out, const float* gains, const float* in0,
                 const float* in1, const float* in2, const float* in3)
{
    mix(out, gains, 0, {in0, in1, in2, in3});
}

TQS_DEFINE_FORMS(void, blk_Lmix_shlUL, float* out, const float* gains, uint32_t shift,
                 const float* in0)
{
    mix(out, gains, shift, {in0});
}

TQS_DEFINE_FORMS(void, blk_Lmix_shlULL, float* out, const float* gains, uint32_t shift,
                 const float* in0, const float* in1)
{
    mix(out, gains, shift, {in0, in1});
}

TQS_DEFINE_FORMS(void, blk_Lmix_shlULLL, float* out, const float* gains, uint32_t shift,
                 const float* in0, const float* in1, const float* in2)
{
    mix(out, gains, shift, {in0, in1, in2});
}

TQS_DEFINE_FORMS(void, blk_Lmix_shlULLLL, float* out, const float* gains, uint32_t shift,
                 const float* in0, const float* in1, const float* in2, const float* in3)
{
    mix(out, gains, shift, {in0, in1, in2, in3});
}

// Expects exactly n further arguments, each a pointer to a block of floats; va_arg can check
// neither their number nor their type.
void TQS_blk_LmixnL(float* out, const float* gains, uint32_t n, ...)
{
    va_list inputs;
    va_start(inputs, n);
    mix_arguments(out, gains, 0, n, inputs);
    va_end(inputs);
}

void TQS_blk_Lmix_shlUnL(float* out, const float* gains, uint32_t shift, uint32_t n, ...)
{
    va_list inputs;
    va_start(inputs, n);
    mix_arguments(out, gains, shift, n, inputs);
    va_end(inputs);
}

// Mixes n blocks that lie back to back in `in`. They are summed in groups, and each group's sum is
// scaled as it joins the total.
void TQS_blk_Lmix_shlaL(float* out, const float* gains, uint32_t n, const float* in, uint32_t shift)
{
    if (n == 0) return;
    const float factor = power_of_two(shift);
    // Hands out the current block and steps to the next, so the groups below continue where the
    // last one stopped, in step with `gains + k`.
    const auto next_input = [&] { return std::exchange(in, in + TQS_BLOCK_LENGTH); };
    // The first group takes the remainder, so that the later ones are full: n = 6 splits into 2
    // and 4, n = 9 into 1, 4 and 4, and n = 4 is a single group of 4.
    const uint32_t first_count = (n - 1) % kInputsPerGroup + 1;
    Block total;
    mix_group(total.data(), gains, factor, first_count, next_input);
    for (size_t k = first_count; k < n; k += kInputsPerGroup) {
        const Block group = weighted_sum(gains + k, 1, kInputsPerGroup, next_input);
        // The group's sum is scaled and added in one fused step, so scaling it beforehand could
        // round differently.
        add_scaled(total.data(), group.data(), factor, total.size());
    }
    std::copy(total.begin(), total.end(), out);
}

// The functions above carry plain names without `_flex`, so TQS_DEFINE_FORMS does not fit and
// their strict names are declared by hand.
ZEP_API void TQS_blk_LmixnL_strict(float*, const float*, uint32_t, ...)
    TQS_ALIAS_OF(TQS_blk_LmixnL);
ZEP_API void TQS_blk_Lmix_shlUnL_strict(float*, const float*, uint32_t, uint32_t, ...)
    TQS_ALIAS_OF(TQS_blk_Lmix_shlUnL);
ZEP_API void TQS_blk_Lmix_shlaL_strict(float*, const float*, uint32_t, const float*, uint32_t)
    TQS_ALIAS_OF(TQS_blk_Lmix_shlaL);
