/*
 * Adds, compares and rescales fractions whose cross products can exceed 64 bits. Comparison and
 * conversion go through 128-bit integers, while addition tries an exact 64-bit sum and coarsens
 * one operand after each failure. Denominators have to be nonzero on entry, and the operations
 * here keep them so.
 */
#include "decoder/metadata/transcode/rational_time.h"

#include <algorithm>
#include <limits>
#include <numeric>
#include <optional>

namespace omc {
namespace {

using Wide = __int128;

constexpr int64_t kMostNegative = std::numeric_limits<int64_t>::min();
constexpr int64_t kMostPositive = std::numeric_limits<int64_t>::max();
constexpr int kCoarsening = 16;

int64_t saturated(Wide value)
{
    return static_cast<int64_t>(std::clamp<Wide>(value, kMostNegative, kMostPositive));
}

uint64_t magnitude(int64_t value)
{
    // Negating after the cast to unsigned gives 2^63 for the most negative value, where signed
    // negation would overflow.
    return value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
}

pym_time reduced(const pym_time& time)
{
    const uint64_t divisor = std::gcd(magnitude(time.numerator), time.denominator);
    // The wide type keeps the division signed; with a 64-bit numerator, the unsigned divisor would
    // turn a negative one into a huge positive number. Zero reduces to 0/1.
    return {static_cast<int64_t>(Wide{time.numerator} / divisor), time.denominator / divisor};
}

std::optional<pym_time> exact_sum(const pym_time& a, const pym_time& b)
{
    if (a.numerator == kMostNegative || b.numerator == kMostNegative) return std::nullopt;
    const uint64_t common = std::gcd(a.denominator, b.denominator);
    pym_time sum;
    int64_t scaled_a = 0;
    int64_t scaled_b = 0;
    // For 1/48000 + 1/44100 the common divisor is 300, so the denominator is 160 * 44100 = 7056000
    // and the numerators are 147 and 160, giving 307/7056000.
    if (__builtin_mul_overflow(a.denominator / common, b.denominator, &sum.denominator) ||
        __builtin_mul_overflow(a.numerator, b.denominator / common, &scaled_a) ||
        __builtin_mul_overflow(b.numerator, a.denominator / common, &scaled_b) ||
        __builtin_add_overflow(scaled_a, scaled_b, &sum.numerator)) {
        return std::nullopt;
    }
    return reduced(sum);
}

uint64_t largest_term(const pym_time& time)
{
    return std::max(magnitude(time.numerator), time.denominator);
}

void coarsen(pym_time& time)
{
    // Half a step away from zero makes the division round to nearest: 24 becomes 2 and -24 becomes
    // -2. The denominator truncates, but never below 1.
    const int rounding = time.numerator > 0 ? kCoarsening / 2 : -kCoarsening / 2;
    time.numerator = static_cast<int64_t>((Wide{time.numerator} + rounding) / kCoarsening);
    time.denominator = std::max<uint64_t>(time.denominator / kCoarsening, 1);
}

}  // namespace

void zep_omc_int_pym_time_convert(pym_time& time, uint64_t denominator)
{
    // 1024/48000 converted to 44100 is 940.8 and becomes 940/44100.
    time = {saturated(Wide{time.numerator} * denominator / time.denominator), denominator};
}

bool zep_omc_int_pym_time_lt(const pym_time& a, const pym_time& b)
{
    // Cross-multiplying keeps the order only because denominators are positive.
    return Wide{a.numerator} * b.denominator < Wide{b.numerator} * a.denominator;
}

void zep_omc_int_pym_time_add(pym_time& a, pym_time b)
{
    for (;;) {
        a = reduced(a);
        b = reduced(b);
        if (const auto sum = exact_sum(a, b)) {
            a = *sum;
            return;
        }
        // The most negative numerator is refused by exact_sum whatever b is, so a has to give way
        // first; otherwise b could lose precision to no effect.
        coarsen(a.numerator == kMostNegative || largest_term(a) > largest_term(b) ? a : b);
    }
}

void zep_omc_int_pym_time_subtract(pym_time& a, pym_time b)
{
    // The most negative numerator has no positive counterpart and becomes the largest value
    // instead.
    zep_omc_int_pym_time_add(a, {saturated(-Wide{b.numerator}), b.denominator});
}

pym_time time_of_samples(uint64_t samples, uint64_t rate)
{
    return {saturated(samples), rate};
}

}  // namespace omc
