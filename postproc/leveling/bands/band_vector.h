// One float per analysis band as a value with arithmetic, so that a per-band formula is written
// once, reads like the scalar one, and runs on SIMD vectors without branches.
#pragma once

#include <array>

#include "dsp/simd.h"
#include "postproc/base/band_levels.h"

namespace nuv {

// Four neighbouring bands.
using Quad = simd::f32x4;
inline constexpr size_t kQuadBands = simd::lanes<Quad>;
inline constexpr size_t kQuads = kMaxAnalysisBands / kQuadBands;
static_assert(kQuads * kQuadBands == kMaxAnalysisBands);

// The result of a comparison, band by band.
struct BandMask {
    std::array<simd::i32x4, kQuads> quads;
};

struct BandVector {
    std::array<Quad, kQuads> quads{};

    BandVector() = default;
    ZEP_INLINE BandVector(float value) { quads.fill(simd::splat<Quad>(value)); }
    ZEP_INLINE BandVector(const BandValues& values)
    {
        for (size_t i = 0; i < kQuads; ++i) quads[i] = simd::load<Quad>(&values[i * kQuadBands]);
    }

    ZEP_INLINE BandValues values() const
    {
        BandValues values;
        for (size_t i = 0; i < kQuads; ++i) simd::store(&values[i * kQuadBands], quads[i]);
        return values;
    }
};

// Calls `operation` with the first quad of every operand, then with the second, and so on.
template <class Result = BandVector, class Operation, class... Operands>
ZEP_INLINE Result per_quad(Operation operation, const Operands&... operands)
{
    Result result;
#pragma GCC unroll 5
    for (size_t i = 0; i < kQuads; ++i) result.quads[i] = operation(operands.quads[i]...);
    return result;
}

#define NUV_BAND_OPERATOR(Result, Operand, op)                                \
    ZEP_INLINE Result operator op(const Operand& a, const Operand& b)         \
    {                                                                         \
        return per_quad<Result>([](auto x, auto y) { return x op y; }, a, b); \
    }
NUV_BAND_OPERATOR(BandVector, BandVector, +)
NUV_BAND_OPERATOR(BandVector, BandVector, -)
NUV_BAND_OPERATOR(BandVector, BandVector, *)
NUV_BAND_OPERATOR(BandVector, BandVector, /)
NUV_BAND_OPERATOR(BandMask, BandVector, <)
NUV_BAND_OPERATOR(BandMask, BandVector, <=)
NUV_BAND_OPERATOR(BandMask, BandVector, >)
NUV_BAND_OPERATOR(BandMask, BandVector, >=)
NUV_BAND_OPERATOR(BandMask, BandMask, &)
NUV_BAND_OPERATOR(BandMask, BandMask, |)
#undef NUV_BAND_OPERATOR

ZEP_INLINE BandVector select(const BandMask& mask, const BandVector& a, const BandVector& b)
{
    return per_quad([](simd::i32x4 set, Quad x, Quad y) { return set ? x : y; }, mask, a, b);
}

ZEP_INLINE BandVector min(const BandVector& a, const BandVector& b)
{
    return per_quad([](Quad x, Quad y) { return simd::min(x, y); }, a, b);
}

ZEP_INLINE BandVector max(const BandVector& a, const BandVector& b)
{
    return per_quad([](Quad x, Quad y) { return simd::max(x, y); }, a, b);
}

ZEP_INLINE BandVector clamp(const BandVector& values, float low, float high)
{
    return min(max(values, low), high);
}

ZEP_INLINE BandVector abs(const BandVector& values)
{
    return per_quad([](Quad x) { return simd::abs(x); }, values);
}

ZEP_INLINE BandVector sqrt(const BandVector& values)
{
    const auto root = [](Quad x) {
        for (size_t lane = 0; lane < kQuadBands; ++lane) x[lane] = __builtin_sqrtf(x[lane]);
        return x;
    };
    return per_quad(root, values);
}

ZEP_INLINE BandVector band_exp2(const BandVector& exponents)
{
    return per_quad([](Quad x) { return fast_exp2(x); }, exponents);
}

// Of positive values, by `approximation(mantissa, exponent)`.
template <class Approximation>
ZEP_INLINE BandVector band_log2(const BandVector& values, Approximation approximation)
{
    const auto logarithm = [approximation](Quad x) {
        const SplitFloat<Quad> split = split_float(x);
        return approximation(split.mantissa, split.exponent);
    };
    return per_quad(logarithm, values);
}

ZEP_INLINE BandVector band_power_sum(const BandVector& a, const BandVector& b)
{
    return per_quad([](Quad x, Quad y) { return power_sum(x, y); }, a, b);
}

// The level of the first `band_count` bands together.
inline float power_sum(const BandVector& levels, unsigned band_count)
{
    return power_sum(levels.values().data(), band_count);
}

// One step of a follower from base/follower.h in every band.
template <class Follower>
ZEP_INLINE void follow(BandVector& state, const BandVector& input, const Follower& follower)
{
    state = per_quad([&](Quad y, Quad x) { return follower.step(y, x); }, state, input);
}

// One step of a one-pole smoother that keeps the share `keep` of its state.
ZEP_INLINE BandVector smoothed(const BandVector& state, const BandVector& input,
                               const BandVector& keep)
{
    return keep * state + (1 - keep) * input;
}

// `values` in the first `count` bands and `filler` in those that the rate does not have.
ZEP_INLINE BandVector first_bands(const BandVector& values, unsigned count, float filler = 0)
{
    // As at 48 and 44.1 kHz, which have all the bands: no comparison and no blend.
    if (count >= kMaxAnalysisBands) return values;
    constexpr BandValues kIndices{0,  1,  2,  3,  4,  5,  6,  7,  8,  9,
                                  10, 11, 12, 13, 14, 15, 16, 17, 18, 19};
    return select(BandVector(kIndices) < static_cast<float>(count), values, filler);
}

// For each band the value `Distance` bands higher, -4 to 4, and `beyond` where there is none.
template <int Distance>
ZEP_INLINE BandVector neighbours(const BandVector& values, float beyond = 0)
{
    constexpr size_t kFirstLane = Distance >= 0 ? Distance : int{kQuadBands} + Distance;
    const auto quad = [&](size_t i) {
        return i < kQuads ? values.quads[i] : simd::splat<Quad>(beyond);
    };
    BandVector shifted;
#pragma GCC unroll 5
    for (size_t i = 0; i < kQuads; ++i) {
        const size_t lower = Distance >= 0 ? i : i - 1;  // wraps below the first
        shifted.quads[i] = simd::shuffle(quad(lower), quad(lower + 1),
                                         [](size_t lane) { return kFirstLane + lane; });
    }
    return shifted;
}

// These three look at the first `count` bands.

ZEP_INLINE float sum(const BandVector& values, unsigned count = kMaxAnalysisBands)
{
    Quad total{};
    for (const Quad& quad : first_bands(values, count).quads) total += quad;
    return simd::sum(total);
}

ZEP_INLINE float largest(const BandVector& values, unsigned count = kMaxAnalysisBands)
{
    Quad top = values.quads[0];
    for (const Quad& quad : first_bands(values, count, top[0]).quads) top = simd::max(top, quad);
    return simd::max_lane(top);
}

ZEP_INLINE float smallest(const BandVector& values, unsigned count = kMaxAnalysisBands)
{
    return -largest(0 - values, count);
}

// From gains in 1/16 dB.
ZEP_INLINE BandVector steps_to_levels(const PerBand<int32_t>& steps)
{
    BandValues levels;
    std::transform(steps.begin(), steps.end(), levels.begin(), steps_to_level);
    return levels;
}

// Books a stage's gains for one group.
ZEP_INLINE void add_gains(GroupLevels& groups, unsigned group, const BandVector& gains)
{
    groups.levels[group] = (gains + groups.levels[group]).values();
    groups.gains[group] = (gains + groups.gains[group]).values();
}

}  // namespace nuv
