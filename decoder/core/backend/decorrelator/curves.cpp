/*
 * Builds two lookup tables at compile time by drawing a smooth curve through a short list of
 * knots. For each entry it finds the interval that holds the index, takes a slope at both ends
 * from the neighbouring secants, and evaluates a cubic between them. The header must stay
 * included, since its extern declarations give these constants external linkage.
 */
#include "decoder/core/backend/decorrelator/curves.h"

#include <span>

#include "common/const_math.h"

namespace omc {
namespace {

// Indices must rise strictly from knot to knot, as the secants divide by their difference.
struct Knot {
    int index;
    double value;
};

constexpr double secant(const Knot& from, const Knot& to)
{
    return (to.value - from.value) / (to.index - from.index);
}

// The harmonic mean of the two secants (Fritsch and Butland), which rules out any overshoot.
constexpr double slope_at(std::span<const Knot> knots, size_t i)
{
    if (i == 0) return secant(knots[0], knots[1]);
    const double before = secant(knots[i - 1], knots[i]);
    if (i + 1 == knots.size()) return before;
    const double after = secant(knots[i], knots[i + 1]);
    // Secants of 1 and 3 give a slope of 1.5. Where the curve turns, as at index 48 of the
    // variance knots, the product is negative and the slope 0, so the knot itself is the peak.
    return before * after > 0 ? 2 * before * after / (before + after) : 0;
}

// A piecewise cubic through the knots that is monotone between them.
template <size_t Size>
constexpr std::array<float, Size> through(std::span<const Knot> knots)
{
    // The search has no end check, so the last knot must sit at Size - 1 or beyond.
    return zep::ct::table<float, Size>([knots](int index) {
        size_t i = 0;
        while (knots[i + 1].index < index) ++i;
        const double width = knots[i + 1].index - knots[i].index;
        const double gone = (index - knots[i].index) / width;
        const double left = 1 - gone;
        return left * left * (knots[i].value * (1 + 2 * gone) + slope_at(knots, i) * width * gone) +
               gone * gone *
                   (knots[i + 1].value * (1 + 2 * left) - slope_at(knots, i + 1) * width * left);
    });
}

// Index 128 stands for a correlation of 0, with negative ones below it.
constexpr Knot kVarianceKnots[]{
    {0, 0.30151},    {16, 0.55134},   {32, 0.71906},  {48, 0.85447},
    {64, 0.71906},   {80, 0.56408},   {96, 0.41969},  {112, 0.30151},
    {120, 0.263822}, {127, 0.250222}, {128, 0.25},    {129, 0.249822},
    {144, 0.24714},  {192, 0.23837},  {240, 0.22925}, {255, 0.22633},
};

constexpr Knot kDecisionKnots[]{
    {0, 1.63e-8},    {128, 0.088},    {256, 0.17878},  {512, 0.36019},
    {768, 0.52947},  {1024, 0.67648}, {1280, 0.79618}, {1536, 0.88797},
    {1792, 0.95449}, {1920, 0.97962}, {2047, 1},
};

}  // namespace

constexpr std::array<float, 256> zep_omc_int_mapped_variance = through<256>(kVarianceKnots);
constexpr std::array<float, 2048> zep_omc_int_dcrd_exp_table = through<2048>(kDecisionKnots);

}  // namespace omc
