/*
 * Evaluates the decoder's tuning curves from tables of polynomial segments. Each public function
 * hands its own table to evaluate, which picks the segment for x and sums its polynomial. Neither
 * x nor the result is clamped, so outside 0 to 1 the nearest segment simply runs on.
 */
#include "postproc/spatial/upmix/ltrt3d/curves.h"

#include <algorithm>
#include <array>
#include <span>

namespace nuv {
namespace {

// From `start` upwards, a polynomial in stretch * (x - centre), lowest order first.
struct Segment {
    float start;
    float centre;
    float stretch;
    // Orders that a table leaves out are zero and add nothing.
    std::array<float, 6> terms;
};

// The segments descend, and the last takes all that is left.
float evaluate(std::span<const Segment> segments, float x)
{
    // The search stops before the last segment, which is thus the fallback when no start matches.
    // x = 0.3 fails 0.4 and takes 0.2; in ascending order the segment from 0 would catch it first.
    const Segment& segment = *std::find_if(segments.begin(), segments.end() - 1,
                                           [x](const Segment& each) { return x >= each.start; });
    const float offset = segment.stretch * (x - segment.centre);
    float sum = segment.terms.back();
    for (size_t order = segment.terms.size() - 1; order-- > 0;) {
        sum = sum * offset + segment.terms[order];
    }
    return sum;
}

// A stretch of 8 multiplies the second-order term by 64, so -0.4911 / 64 acts as -0.4911 * (x -
// 0.3)^2.
constexpr Segment kDiffuseAmplitude[]{
    {0.4f, 0.75f, 1, {0.8159339f, 0.7692698f, -0.15020928f, 0.086313136f}},
    {0.2f, 0.3f, 8, {0.4268437f, 0.12576003f, -0.4911235f / 64, 0.08819031f / 64}},
    {0.15f, 0.15f, 8, {0.26146197f, 0.15406795f, -0.15041819f / 8, 0.05402074f / 8}},
    {0, 0.1f, 8, {0.19628777f, 0.1734955f, -0.2540783f / 8, 0.13687338f / 8}},
};

constexpr Segment kRingFade[]{
    {0.4f, 0.75f, 1, {0.8142505f, 0.7754767f, -0.14770985f, 0.08440562f}},
    {0.2f, 0.3f, 8, {0.4231703f, 0.12594354f, -0.47978494f / 64, 0.08567588f / 64}},
    {0.15f, 0.15f, 8, {0.25792518f, 0.1535269f, -0.1462161f / 8, 0.05222003f / 8}},
    {0, 0.1f, 8, {0.19306977f, 0.17238373f, -0.24626246f / 8, 0.13192633f / 8}},
};

constexpr Segment kPoleFade[]{
    {0.4f, 0.75f, 1, {0.7841651f, 0.88365394f, -0.091220036f, 0.04682003f}},
    {0.2f, 0.3f, 8, {0.3614821f, 0.12729506f, -0.26281464f / 64, 0.04215422f / 64}},
    {0.15f, 0.15f, 8, {0.20121948f, 0.14171791f, -0.07314806f / 8, 0.0234652f / 8}},
    {0, 0.1f, 8, {0.14283866f, 0.15090087f, -0.11683179f / 8, 0.05621779f / 8}},
};

// The last segment holds the odd terms of the arcsine series times 2 / pi, so 0 gives exactly 0.
// At x = 1 the first has an offset of 8 * 0.03 = 0.24 and gives 0.942.
constexpr Segment kArcsine[]{
    {0.95f, 0.97f, 8, {0.84366816f, 0.32733798f, 0.33578452f}},
    {0.9f, 0.9f, 2, {0.71286744f, 0.730253f, 0.8647733f}},
    {0.75f, 0.8f, 2, {0.5903345f, 0.5305165f, 0.29473138f}},
    {0.5f, 0.6f, 1, {0.40966552f, 0.7957747f, 0.3730194f}},
    {0, 0, 1, {0, 0.63661975f, 0, 0.10610329f, 0, 0.047746483f}},
};

}  // namespace

float diffuse_amplitude(float x)
{
    return evaluate(kDiffuseAmplitude, x);
}

float ring_fade(float x)
{
    return evaluate(kRingFade, x);
}

float pole_fade(float x)
{
    return evaluate(kPoleFade, x);
}

float arcsine(float x)
{
    return evaluate(kArcsine, x);
}

}  // namespace nuv
