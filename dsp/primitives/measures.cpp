// The vector primitives that return a number. The order in which the sums are formed is part of
// their results, so they use four lanes on every target.
#include "dsp/primitives/measures.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>

#include "dsp/primitives/elementwise.h"
#include "dsp/simd.h"

using namespace tqs;
using simd::f32x4;

namespace {

// Caps the answer for zero and tiny magnitudes, whose exponents would give up to 126.
constexpr int kLargestHeadroom = 60;

// How many times the magnitude can be doubled and still stay below 1. For 0.25 the exponent field
// is 125, so 126 - 125 = 1. Values from 0.5 up give 0, as do infinity and NaN, whose field is 255.
uint32_t headroom(float magnitude)
{
    const auto exponent =
        static_cast<int>(std::bit_cast<uint32_t>(std::fabs(magnitude)) >> kMantissaBits);
    return static_cast<uint32_t>(std::clamp(kExponentBias - 1 - exponent, 0, kLargestHeadroom));
}

f32x4 add_products(f32x4 sums, const float* a, const float* b)
{
    return simd::fma(simd::load<f32x4>(a), simd::load<f32x4>(b), sums);
}

// Sums eight elements at a time in two vectors, folds the lanes, then fuses the up to seven left
// over onto the total one by one.
float flexible_sum_of_squares(const float* x, size_t n)
{
    f32x4 first{};
    f32x4 second{};
    size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        first = add_products(first, x + i, x + i);
        second = add_products(second, x + i + 4, x + i + 4);
    }
    const f32x4 lanes = second + first;
    float sum = (lanes[0] + lanes[2]) + (lanes[1] + lanes[3]);
    for (; i < n; ++i) sum = std::fma(x[i], x[i], sum);
    return sum;
}

float reciprocal_count(uint32_t n)
{
    // Divides in double and rounds once. For n = 0 this is infinity, and the empty sum of zero
    // times infinity makes the mean NaN.
    return static_cast<float>(1.0 / static_cast<int32_t>(n));
}

}  // namespace

float tqs_vec_Labs_maxLU_flex(const float* x, uint32_t n)
{
    if (n == 0) return 0;
    // No magnitude is negative, so this start survives only when every element is NaN.
    constexpr float kNothingSeen = -1;
    simd::f32v lanes = simd::splat(kNothingSeen);
    size_t i = 0;
    for (; i + simd::kLanes <= n; i += simd::kLanes) {
        lanes = simd::max(simd::abs(simd::load(x + i)), lanes);
    }
    float largest = simd::max_lane(lanes);
    for (; i < n; ++i) largest = simd::max(simd::abs(x[i]), largest);
    // When all elements are NaN, this returns one of them instead of the starting value.
    return largest == kNothingSeen ? x[0] : largest;
}

// Unlike the flexible form, one NaN decides the result here: {1, NaN} gives NaN, where the
// flexible form gives 1.
float TQS_vec_Labs_maxLU_strict(const float* x, uint32_t n)
{
    // The bit patterns of magnitudes are ordered like their values, with NaN above infinity.
    int32_t largest = 0;
    for (size_t i = 0; i < n; ++i) {
        // The mask clears the sign bit: -2.0f is 0xC0000000 and becomes 0x40000000, which is 2.0f.
        largest = std::max(largest, std::bit_cast<int32_t>(x[i]) & INT32_MAX);
    }
    return std::bit_cast<float>(largest);
}

TQS_DEFINE_FORMS(float, vec_Sabs_maxSU, const float* x, uint32_t n)
{
    // Both forms take the flexible maximum, so NaN elements are passed over under the strict name
    // too.
    return tqs_vec_Labs_maxLU_flex(x, n);
}

TQS_DEFINE_FORMS(uint32_t, vec_UnormLU, const float* x, uint32_t n)
{
    return headroom(abs_max(x, n));
}

TQS_DEFINE_FORMS(uint32_t, vec_UnormSU, const float* x, uint32_t n)
{
    return headroom(tqs_vec_Sabs_maxSU_flex(x, n));
}

float tqs_vec_LdotLLU_flex(const float* a, const float* b, uint32_t n)
{
    // An odd count puts element 0 into `first` alone, and pairs follow. For n = 5, `first`
    // collects elements 0, 1 and 3, and `second` collects 2 and 4.
    const size_t unpaired = n % 2;
    float first = unpaired != 0 ? a[0] * b[0] : 0;
    float second = 0;
    for (size_t i = unpaired; i < n; i += 2) {
        first = std::fma(a[i], b[i], first);
        second = std::fma(a[i + 1], b[i + 1], second);
    }
    return second + first;
}

float TQS_vec_LdotLLU_strict(const float* a, const float* b, uint32_t n)
{
    f32x4 lanes{};
    // Has no loop for leftovers, so n must be a multiple of 4. The strict sum and mean of squares
    // below inherit this rule.
    for (size_t i = 0; i + 4 <= n; i += 4) lanes = add_products(lanes, a + i, b + i);
    // Folds neighbouring lanes, whereas flexible_sum_of_squares() folds lanes two apart.
    return (lanes[2] + lanes[3]) + (lanes[0] + lanes[1]);
}

TQS_DEFINE_FORMS(double, vec_NdotLLU, const float* a, const float* b, uint32_t n)
{
    if (n == 0) return 0;
    // The product of two floats is exact in double, so only the additions round.
    const auto product = [&](size_t i) { return static_cast<double>(a[i]) * b[i]; };
    double sum = product(0);
    size_t i = 1;
    if (n > 4) {
        // Lane 0 starts with product 0 and the groups of four begin at index 1. For n = 6,
        // elements 1 to 4 go into the lanes and element 5 is added after the fold.
        std::array<double, 4> lanes{sum};
        for (; i + 4 <= n; i += 4) {
            for (size_t lane = 0; lane < 4; ++lane) lanes[lane] += product(i + lane);
        }
        sum = (lanes[0] + lanes[2]) + (lanes[1] + lanes[3]);
    }
    for (; i < n; ++i) sum += product(i);
    return sum;
}

float tqs_vec_Lsum_sqrLUU_flex(const float* x, uint32_t shift, uint32_t n)
{
    // The negated unsigned shift wraps, which power_of_two() allows for, so this divides by
    // 2^shift.
    return flexible_sum_of_squares(x, n) * power_of_two(-shift);
}

float TQS_vec_Lsum_sqrLUU_strict(const float* x, uint32_t shift, uint32_t n)
{
    return TQS_vec_LdotLLU_strict(x, x, n) * power_of_two(-shift);
}

float tqs_vec_Lmean_sqrLU_flex(const float* x, uint32_t n)
{
    return flexible_sum_of_squares(x, n) * reciprocal_count(n);
}

float TQS_vec_Lmean_sqrLU_strict(const float* x, uint32_t n)
{
    return TQS_vec_LdotLLU_strict(x, x, n) * reciprocal_count(n);
}

TQS_DEFINE_FORMS(int32_t, vec_IeqLLU, const float* a, const float* b, uint32_t n, float tolerance)
{
    for (size_t i = 0; i < n; ++i) {
        // A NaN difference is not greater than the tolerance, so it passes, as it does for two
        // equal infinities. Empty vectors count as equal.
        if (std::fabs(a[i] - b[i]) > tolerance) return 0;
    }
    return 1;
}
