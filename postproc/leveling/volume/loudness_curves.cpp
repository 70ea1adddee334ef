#include "postproc/leveling/volume/loudness_curves.h"

#include <limits>

#include "common/const_math.h"
#include "postproc/leveling/volume/loudness_points.h"

namespace nuv {
namespace {

// A power of two, for the binary search.
constexpr size_t kSegments = 32;

struct Curve {
    std::array<float, kSegments> loudness;  // at the start of each segment
    std::array<float, kSegments> rise;      // of the loudness over the segment
    std::array<float, kSegments> level_per_loudness;
    // `loudness`, but out of reach past the last segment, which so extends without end.
    std::array<float, kSegments> search_keys;
};

constexpr Curve make_curve(size_t index)
{
    const auto& points = kCurvePoints[index];
    const auto last = static_cast<size_t>(zep::ct::round((1 - kCurveBases[index]) / kCurveStep));
    Curve curve{};
    curve.search_keys.fill(std::numeric_limits<float>::max());
    for (size_t i = 0; i < last; ++i) {
        curve.loudness[i] = curve.search_keys[i] = points[i];
        curve.rise[i] = points[i + 1] - points[i];
        curve.level_per_loudness[i] = kCurveStep / curve.rise[i];
    }
    curve.loudness[last] = points[last];
    return curve;
}

constexpr std::array<Curve, kLoudnessCurves> kCurves = [] {
    std::array<Curve, kLoudnessCurves> curves{};
    for (size_t index = 0; index < kLoudnessCurves; ++index) curves[index] = make_curve(index);
    return curves;
}();

constexpr const Curve& curve_of(size_t band)
{
    return kCurves[std::min(band, kLoudnessCurves - 1)];
}

using Column = std::array<float, kSegments> Curve::*;

// For each band of a quad, one entry of its curve.
ZEP_INLINE Quad gather(Column column, size_t quad, simd::i32x4 segments)
{
    const auto entry = [&](size_t lane) {
        return (curve_of(quad * kQuadBands + lane).*column)[static_cast<size_t>(segments[lane])];
    };
    return Quad{entry(0), entry(1), entry(2), entry(3)};
}

ZEP_INLINE int32_t find_segment(size_t band, float loudness)
{
    size_t segment = 0;
    for (size_t stride = kSegments / 2; stride != 0; stride /= 2) {
        segment += stride * size_t{curve_of(band).search_keys[segment + stride] <= loudness};
    }
    return static_cast<int32_t>(segment);
}

BandVector loudness_to_levels(const BandVector& loudness)
{
    const BandValues values = loudness.values();
    BandVector above_base;
#pragma GCC unroll 5
    for (size_t quad = 0; quad < kQuads; ++quad) {
        const auto find = [&](size_t lane) {
            return find_segment(quad * kQuadBands + lane, values[quad * kQuadBands + lane]);
        };
        const simd::i32x4 segments{find(0), find(1), find(2), find(3)};
        const Quad into_segment = loudness.quads[quad] - gather(&Curve::loudness, quad, segments);
        above_base.quads[quad] = simd::convert<Quad>(segments) * kCurveStep +
                                 into_segment * gather(&Curve::level_per_loudness, quad, segments);
    }
    return clamp(above_base + kCurveBases, -kAlmostOne, kAlmostOne);
}

}  // namespace

BandVector NUV_TVOX_PVT_volume_curve_interp(const BandVector& levels)
{
    const BandVector position = max(min(levels, 1) - kCurveBases, 0) * (1 / kCurveStep);
    BandVector loudness;
#pragma GCC unroll 5
    for (size_t quad = 0; quad < kQuads; ++quad) {
        const auto segments = simd::convert<simd::i32x4>(position.quads[quad]);
        const Quad fraction = position.quads[quad] - simd::convert<Quad>(segments);
        loudness.quads[quad] = gather(&Curve::loudness, quad, segments) +
                               fraction * gather(&Curve::rise, quad, segments);
    }
    return select(position > 0, loudness, kNoLoudness);
}

BandVector NUV_TVOX_PVT_volume_curve_lookup(float gain_offset, float level_offset,
                                            const BandVector& levels, const BandVector& gains)
{
    // Below the end of the loudness scale, the curves go on at this slope.
    constexpr float kLevelPerInaudibleLoudness = 0.25406066f;

    const BandVector wanted = NUV_TVOX_PVT_volume_curve_interp(levels) + gains + gain_offset;
    const BandVector loudness = clamp(wanted, kNoLoudness, kAlmostOne);
    const BandVector below =
        clamp((wanted - loudness) * kLevelPerInaudibleLoudness, -kAlmostOne, 0);
    return clamp(loudness_to_levels(loudness) + below + level_offset, -kAlmostOne, kAlmostOne);
}

}  // namespace nuv
