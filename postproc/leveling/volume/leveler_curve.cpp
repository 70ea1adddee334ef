/*
 * Builds the piecewise gain curves that the leveler evaluates, either from tables of 11 amounts or
 * from a DRC profile, along with a profile's smoothing coefficients and target. The presets and
 * blended curves get a parabolic knee from rounded_side, the profile curves a straight one from
 * straight_side. Both fill the same Side, so the evaluation needs no case for where a curve came
 * from. The preset tables are worked out at compile time and only indexed later.
 */
#include "postproc/leveling/volume/leveler_curve.h"

namespace nuv {
namespace {

using Curve = nuv_tvox_leveler_curve;

constexpr size_t kAmounts = 11;

// A side whose parabolic knee meets the null band and the line at their own slopes.
constexpr Curve::Side rounded_side(float knee_start, float knee_end, float limit, float slope)
{
    constexpr float kNarrowestKnee = 1e-8f;
    // Negative on the boost side, whose knee runs downwards, so sharpness is tested on both sides
    // of zero. A sharp knee gets no curvature, as the division by its width could fail.
    const float width = knee_end - knee_start;
    const bool is_sharp = -kNarrowestKnee < width && width < kNarrowestKnee;
    // At knee_end the parabola and the line both give slope * width / 2, so the gain does not jump
    // there.
    return {.knee_start = knee_start,
            .knee_end = knee_end,
            .limit = limit,
            .knee_slope = 0,
            .knee_curvature = is_sharp ? 0 : slope / (2 * width),
            .line_intercept = -slope * (knee_end + knee_start) / 2,
            .line_slope = slope};
}

// Up to amount 7 only the slope changes, from 2:1 to 10:1. Above it the knees close in.
constexpr size_t kLastGentleAmount = 7;
constexpr float kKneeWidth = 0.01382852f;

constexpr float gentle_slope(size_t amount)
{
    // Amount 0 gives -0.5, amount 3 about -0.67 and amount 7 gives -0.9, which leaves a tenth of
    // any further rise.
    const auto steps = static_cast<double>(std::min(amount, kLastGentleAmount));
    return static_cast<float>(-0.5 - 0.4 * steps / kLastGentleAmount);
}

// Both sides start at 0, so there is no null band around the target. The boost stops growing at
// its limit, which for amount 0 holds it at about 0.061.
constexpr Curve make_primary(float knee_width, float slope)
{
    return {rounded_side(0, knee_width, 1, slope),
            rounded_side(0, -knee_width, -0.1288659f, slope)};
}

constexpr Curve make_secondary(float knee_start, float cut_slope, float boost_slope)
{
    return {rounded_side(knee_start, knee_start + kKneeWidth, 1, cut_slope),
            rounded_side(-0.02186507f, -0.03569359f, -0.150731f, boost_slope)};
}

constexpr std::array<Curve, kAmounts> kPrimaryCurves = [] {
    std::array<Curve, kAmounts> curves{};
    for (size_t amount = 0; amount <= kLastGentleAmount; ++amount) {
        curves[amount] = make_primary(kKneeWidth, gentle_slope(amount));
    }
    curves[8] = make_primary(0.007299179f, -0.95f);
    // This width is below kNarrowestKnee, so the knee counts as sharp. A slope of -1 takes off the
    // whole excess.
    curves[9] = make_primary(1.846892e-09f, -1);
    curves[10] = make_primary(0, -1);
    return curves;
}();

constexpr std::array<Curve, kAmounts> kSecondaryCurves = [] {
    std::array<Curve, kAmounts> curves{};
    for (size_t amount = 0; amount <= kLastGentleAmount; ++amount) {
        curves[amount] = make_secondary(0.01072803f, gentle_slope(amount), gentle_slope(amount));
    }
    curves[8] = make_secondary(0.008364148f, -0.9f, -0.9f);
    curves[9] = make_secondary(0.005906506f, -0.9f, -0.9f);
    curves[10] = make_secondary(0, -1, -0.9f);
    return curves;
}();

using Point = nuv_tvox_drc_profile::Point;

float to_loudness(double decibels)
{
    constexpr double kLoudnessPerDecibel = 0.003429012;
    return static_cast<float>(decibels * kLoudnessPerDecibel);
}

double slope_between(Point from, Point to)
{
    if (from.level == to.level) return 0;
    return (static_cast<double>(to.gain) - from.gain) /
           (static_cast<double>(to.level) - from.level);
}

// Straight lines from the edge of the null band through as many points as there are segments.
Curve::Side straight_side(int32_t null_edge, int32_t segments, const Point (&points)[2])
{
    // Unused points fall back on the one before. Without segments all three coincide at the edge
    // and the gain is 0. With one segment, from an edge at 0 to level 10 and gain -5, knee_slope
    // is -0.5 and the gain stays at -5 beyond level 10.
    const Point edge{null_edge, 0};
    const Point first = segments >= 1 ? points[0] : edge;
    const Point second = segments >= 2 ? points[1] : first;
    // Levels and gains are scaled alike, so a slope in decibels holds on the loudness scale too;
    // only the intercept has to be converted.
    const double line_slope = slope_between(first, second);
    return {.knee_start = to_loudness(edge.level),
            .knee_end = to_loudness(first.level),
            .limit = to_loudness(second.level),
            .knee_slope = static_cast<float>(slope_between(edge, first)),
            .knee_curvature = 0,
            .line_intercept = to_loudness(first.gain - line_slope * first.level),
            .line_slope = static_cast<float>(line_slope)};
}

// In units of kTimeUnitMs, rounded down to whole quanta.
float quantised_time(int32_t milliseconds, int32_t quantum)
{
    constexpr int32_t kTimeUnitMs = 10240;
    // The lower limit keeps the result at one quantum or more, so that its reciprocal stays
    // finite. With a quantum of 40, 1234 ms becomes 1200 ms and returns 0.1171875.
    const int32_t limited = std::clamp(milliseconds, quantum, kTimeUnitMs - 1);
    return static_cast<float>(limited - limited % quantum) / kTimeUnitMs;
}

}  // namespace

const Curve& primary_curve(int32_t amount)
{
    // The amount indexes the table directly, so it must already lie within 0 to 10.
    return kPrimaryCurves[static_cast<size_t>(amount)];
}

const Curve& secondary_curve(int32_t amount)
{
    return kSecondaryCurves[static_cast<size_t>(amount)];
}

Curve blend_curves(const Curve& primary, const Curve& secondary, float adapted)
{
    const Curve::Side& cut = secondary.cut;
    // The side is rebuilt from a blended start and slope, so its knee still meets its line. For
    // amount 8 half adapted, the start is about 0.00418 and the slope -0.925, while the knee keeps
    // the secondary width.
    const float start = adapted * cut.knee_start + (1 - adapted) * primary.cut.knee_start;
    const float slope = adapted * cut.line_slope + (1 - adapted) * primary.cut.line_slope;
    return {rounded_side(start, start + (cut.knee_end - cut.knee_start), cut.limit, slope),
            secondary.boost};
}

Curve profile_curve(const nuv_tvox_drc_profile& profile)
{
    return {straight_side(profile.null_band_high, profile.cut_segments, profile.cut),
            straight_side(profile.null_band_low, profile.boost_segments, profile.boost)};
}

nuv_tvox_leveler_time_coefs profile_time_coefs(const nuv_tvox_drc_profile& profile,
                                               float time_scale)
{
    constexpr float kRecoveryShare = 0.33f;
    const auto keep = [time_scale](float time) { return fast_exp2(1 / (time * time_scale)); };
    const auto& times = profile.time_constants_ms;
    // The recovery times are derived from these rounded values and not rounded again: a release of
    // 1200 ms gives a recovery of 396 ms.
    const float release = quantised_time(times[1], 40);
    const float fast_release = quantised_time(times[3], 20);
    return {.attack = keep(quantised_time(times[0], 5)),
            .fast_attack = keep(quantised_time(times[2], 5)),
            .release = keep(release),
            .fast_release = keep(fast_release),
            .recovery = keep(kRecoveryShare * release),
            .fast_recovery = keep(kRecoveryShare * fast_release)};
}

float profile_target(const nuv_tvox_drc_profile& profile)
{
    return db_to_level(std::clamp(profile.target_level, -31, -7));
}

}  // namespace nuv
