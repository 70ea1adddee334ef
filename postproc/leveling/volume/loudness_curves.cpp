#include "postproc/leveling/volume/loudness_curves.h"

#include <limits>

#include "common/const_math.h"
#include "postproc/leveling/volume/loudness_points.h"

namespace nuv {
namespace {

// The most segments of a curve, and one more entry for the end of the last.
constexpr size_t kMostSegments = kMostCurvePoints - 1;
constexpr size_t kEntries = kMostCurvePoints;

// The loudness at the start of a segment and a slope over it, side by side, so that one load reads
// both.
struct Entry {
    float loudness;
    float slope;
};

struct Curve {
    std::array<Entry, kEntries> by_level;     // the slope is the rise of the loudness
    std::array<Entry, kEntries> by_loudness;  // the slope is the level per loudness
};

constexpr size_t segments_of(size_t index)
{
    return static_cast<size_t>(zep::ct::round((1 - kCurveBases[index]) / kCurveStep));
}

constexpr Curve make_curve(size_t index)
{
    const auto& points = kCurvePoints[index];
    const size_t last = segments_of(index);
    Curve curve{};
    for (size_t i = 0; i < last; ++i) {
        const float rise = points[i + 1] - points[i];
        curve.by_level[i] = {points[i], rise};
        curve.by_loudness[i] = {points[i], kCurveStep / rise};
    }
    curve.by_level[last] = curve.by_loudness[last] = {points[last], 0};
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

// Where each segment starts, band by band, so that the bands of a quad look for their segments
// side by side. Past a curve's last segment the start is out of reach, so that segment extends
// without end.
constexpr std::array<BandValues, kMostSegments> kSegmentStarts = [] {
    std::array<BandValues, kMostSegments> starts{};
    for (size_t band = 0; band < kMaxAnalysisBands; ++band) {
        const size_t curve = std::min(band, kLoudnessCurves - 1);
        for (size_t segment = 0; segment < kMostSegments; ++segment) {
            starts[segment][band] = segment < segments_of(curve)
                                        ? kCurvePoints[curve][segment]
                                        : std::numeric_limits<float>::max();
        }
    }
    return starts;
}();

// The search counts the starts that a loudness reaches, which finds its segment only as they rise.
constexpr bool starts_rise()
{
    for (size_t segment = 1; segment < kMostSegments; ++segment) {
        for (size_t band = 0; band < kMaxAnalysisBands; ++band) {
            const float start = kSegmentStarts[segment][band];
            const bool is_beyond = start == std::numeric_limits<float>::max();
            if (!is_beyond && !(kSegmentStarts[segment - 1][band] < start)) return false;
        }
    }
    return true;
}
static_assert(starts_rise());

using Column = std::array<Entry, kEntries> Curve::*;

struct Segments {
    Quad loudness;
    Quad slope;
};

// For each band of a quad, one entry of its curve.
ZEP_INLINE Segments gather(Column column, size_t quad, simd::i32x4 segments)
{
    // Lanes 0 and 1 hold the entry of one band, lanes 2 and 3 that of the next.
    const auto entries = [&](size_t lane) {
        const auto entry = [&](size_t band) {
            const Entry& found =
                (curve_of(quad * kQuadBands + band).*column)[static_cast<size_t>(segments[band])];
            return simd::load_low_half(&found);
        };
        return simd::shuffle(entry(lane), entry(lane + 1),
                             [](size_t i) { return i % 2 + i / 2 * kQuadBands; });
    };
    const Quad low = entries(0);
    const Quad high = entries(2);
    return {simd::evens(low, high), simd::odds(low, high)};
}

// The last segment that starts at or below the loudness, and the first where none does, in the
// bands from `first` on. V is a quad, or two side by side, which AVX holds in one register.
template <class V>
ZEP_INLINE auto find_segments(size_t first, V loudness)
{
    decltype(loudness < loudness) segments{};
#pragma GCC unroll 32
    for (size_t segment = 1; segment < kMostSegments; ++segment) {
        // A comparison gives -1 where it holds.
        segments -= simd::load<V>(&kSegmentStarts[segment][first]) <= loudness;
    }
    return segments;
}

// Of each band of a quad, the level above its curve's base.
ZEP_INLINE Quad level_above_base(size_t quad, Quad loudness, simd::i32x4 segments)
{
    const Segments found = gather(&Curve::by_loudness, quad, segments);
    return simd::convert<Quad>(segments) * kCurveStep + (loudness - found.loudness) * found.slope;
}

BandVector loudness_to_levels(const BandVector& loudness)
{
    const std::array<Quad, kQuads>& quads = loudness.quads;
    BandVector above_base;
#pragma GCC unroll 2
    for (size_t quad = 0; quad + 1 < kQuads; quad += 2) {
        const simd::i32x8 segments =
            find_segments(quad * kQuadBands, simd::join(quads[quad], quads[quad + 1]));
        above_base.quads[quad] = level_above_base(quad, quads[quad], simd::low_half(segments));
        above_base.quads[quad + 1] =
            level_above_base(quad + 1, quads[quad + 1], simd::high_half(segments));
    }
    if constexpr (kQuads % 2 != 0) {
        constexpr size_t kLast = kQuads - 1;
        above_base.quads[kLast] =
            level_above_base(kLast, quads[kLast], find_segments(kLast * kQuadBands, quads[kLast]));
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
        const Segments found = gather(&Curve::by_level, quad, segments);
        loudness.quads[quad] = found.loudness + fraction * found.slope;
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
