#include "decoder/api/mixer/gain_ramp.h"

#include "common/const_math.h"

namespace omc {
namespace {

namespace ct = zep::ct;

struct Anchor {
    int position;
    double value;
};

constexpr Anchor kAnchors[]{{11, 0.00001},  {30, 0.00038},  {60, 0.01413},
                            {100, 0.19386}, {122, 0.43182}, {127, 0.49377},
                            {150, 0.75968}, {200, 0.99118}, {244, 0.99999}};

// The middle of the curve, where it follows a normal distribution function closely.
constexpr int kMiddleBegin = 60;
constexpr int kMiddleEnd = 200;
constexpr double kMean = 127.4;
constexpr double kDeviation = 31.8;

// For |x| up to 5.
constexpr double normal_cdf(double x)
{
    double series = 0;
    for (int order = 121; order > 0; order -= 2) series = (1 + series * x * x) / order;
    return 0.5 + x * series * ct::exp(-x * x / 2) / ct::sqrt(2 * ct::kPi);
}

constexpr double inverse_normal_cdf(double probability)
{
    double x = 0;
    for (double step = 2.5; step > 1e-9; step /= 2) x += normal_cdf(x) < probability ? step : -step;
    return x;
}

constexpr double bell_curve(int position)
{
    return normal_cdf((position - kMean) / kDeviation);
}

constexpr double ramp_value(int position)
{
    if (position < kAnchors[0].position) return 0;
    const Anchor* right = kAnchors + 1;
    while (right->position < position) ++right;
    const Anchor* left = right - 1;
    const auto between = [&](double from, double to) {
        return from +
               (to - from) * (position - left->position) / (right->position - left->position);
    };
    if (position >= kMiddleBegin && position <= kMiddleEnd) {
        return bell_curve(position) + between(left->value - bell_curve(left->position),
                                              right->value - bell_curve(right->position));
    }
    // In the tails that correction would be larger than the values themselves.
    return normal_cdf(between(inverse_normal_cdf(left->value), inverse_normal_cdf(right->value)));
}

}  // namespace

constexpr std::array<float, kMixRampLength> zep_omc_int_msmixgaininterptab =
    ct::table<float, kMixRampLength>([](int i) { return ct::round(ramp_value(i) * 1e5) / 1e5; });

}  // namespace omc
