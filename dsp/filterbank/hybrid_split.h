// The splits of the three lowest QMF bands into hybrid sub-bands, on vectors of interleaved complex
// values. Every complex value of a vector belongs to another signal, so one call splits as many
// channels as a vector holds, each with the same arithmetic as a lone one.
//
// Each split folds its 13 taps onto as many sums as it has sub-bands, shifts the sums by half a
// sub-band and separates them with an inverse DFT.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "dsp/fft/butterflies.h"
#include "dsp/simd.h"
#include "zepdec/dsp/types.h"

namespace tqs::hybrid {

inline constexpr size_t kSplitBands = 3;
inline constexpr size_t kTaps = 13;
inline constexpr size_t kCentreTap = kTaps / 2;

// The last `kTaps` slots of one QMF band, oldest first.
template <class V>
using Window = std::array<V, kTaps>;

inline constexpr std::array<float, kTaps> kTaps8{
    -0.00746082934f, -0.0227042101f, -0.0454686582f, -0.0726611391f, -0.0988510847f,
    0.117937103f,    0.125f,         0.117937103f,   0.0988510847f,  0.0726611391f,
    0.0454686582f,   0.0227042101f,  0.00746082934f};
inline constexpr std::array<float, kTaps> kTaps4{
    -0.00305151916f, 0.00794862304f, 0,     -0.0431892388f,
    -0.125424489f,   0.212278068f,   0.25f, 0.212278068f,
    0.125424489f,    -0.0431892388f, 0,     0.00794862304f,
    0.00305151916f};
inline constexpr std::array<float, 6> kOddTaps2{0.0189948753f, -0.072931394f, 0.305966318f,
                                                0.305966318f,  -0.072931394f, 0.0189948753f};
// Where the variant puts the sub-bands 8 to 15 of the plain order.
inline constexpr std::array<int32_t, 8> kVariantHighPositions{12, 5, 8, 10, 13, 14, 15, 11};

inline constexpr float kSqrtHalf = 0.70710677f;
inline constexpr float kCosSixteenth = 0.9238795f;  // of a sixteenth of a turn
inline constexpr float kSinSixteenth = 0.38268343f;

// The sum of taps[n] * window[n] over the given n, in their order.
template <size_t... Tap, class V>
ZEP_INLINE V fold(const std::array<float, kTaps>& taps, const Window<V>& window)
{
    return (... + (window[Tap] * taps[Tap]));
}

// x * c, rounded as a scalar complex product.
template <class V>
ZEP_INLINE V times(V x, tqs_cplx c)
{
    const V by_re = x * c.re;
    const V by_im = simd::swap_re_im(x) * c.im;
    return simd::re_im(by_re - by_im, by_re + by_im);
}

template <class V>
ZEP_INLINE V eighth_turn_forward(V x)
{
    return (x + simd::times_j(x)) * kSqrtHalf;
}

template <class V>
ZEP_INLINE V eighth_turn_back(V x)
{
    return (x - simd::times_j(x)) * kSqrtHalf;
}

template <class V>
ZEP_INLINE std::array<V, 8> split8(const Window<V>& window)
{
    const auto& taps = kTaps8;
    return fft::butterfly<fft::Direction::inverse>(std::array{
        fold<6>(taps, window),
        times(fold<5>(taps, window), {kCosSixteenth, kSinSixteenth}),
        -eighth_turn_forward(fold<4, 12>(taps, window)),
        times(fold<3, 11>(taps, window), {-kSinSixteenth, -kCosSixteenth}),
        -simd::times_j(fold<2, 10>(taps, window)),
        times(fold<1, 9>(taps, window), {kSinSixteenth, -kCosSixteenth}),
        eighth_turn_back(fold<0, 8>(taps, window)),
        times(fold<7>(taps, window), {kCosSixteenth, -kSinSixteenth}),
    });
}

template <class V>
ZEP_INLINE std::array<V, 4> split4(const Window<V>& window)
{
    const auto& taps = kTaps4;
    return fft::butterfly<fft::Direction::inverse>(std::array{
        fold<6>(taps, window),
        eighth_turn_forward(fold<1, 5, 9>(taps, window)),
        -simd::times_j(fold<0, 4, 8, 12>(taps, window)),
        eighth_turn_back(fold<3, 7, 11>(taps, window)),
    });
}

// A half-band filter: but for the centre, only its odd taps are not zero.
template <class V>
ZEP_INLINE std::array<V, 2> split2(const Window<V>& window)
{
    V odd_taps = window[1] * kOddTaps2[0];
    for (size_t i = 1; i < kOddTaps2.size(); ++i) odd_taps += window[2 * i + 1] * kOddTaps2[i];
    const V centre = window[kCentreTap] * 0.5f;
    return {centre + odd_taps, centre - odd_taps};
}

template <class V>
ZEP_INLINE std::array<V, 10> split_into_ten(const std::array<Window<V>, kSplitBands>& windows)
{
    const std::array<V, 8> low = split8(windows[0]);
    const std::array<V, 2> middle = split2(windows[1]);
    const std::array<V, 2> high = split2(windows[2]);
    // The four middle sub-bands of band 0 merge into two.
    const std::array merged{low[0], low[1], low[2] + low[5], low[3] + low[4], low[6], low[7]};
    std::array<V, 10> out;
    for (size_t i = 0; i < merged.size(); ++i) out[i] = merged[i];
    for (size_t i = 0; i < 2; ++i) {
        out[6 + i] = middle[i];
        out[8 + i] = high[i];
    }
    return out;
}

template <class V>
ZEP_INLINE std::array<V, 16> split_into_sixteen(const std::array<Window<V>, kSplitBands>& windows)
{
    std::array<V, 16> out;
    const std::array<V, 8> low = split8(windows[0]);
    const std::array<V, 4> middle = split4(windows[1]);
    const std::array<V, 4> high = split4(windows[2]);
    for (size_t i = 0; i < 8; ++i) out[i] = low[i];
    for (size_t i = 0; i < 4; ++i) out[8 + i] = middle[i];
    for (size_t i = 0; i < 4; ++i) out[12 + i] = high[i];
    return out;
}

// The last two sub-bands of QMF band 0 lie at negative frequencies; conjugated, they join the
// first.
template <class V>
ZEP_INLINE std::array<V, 16> split_into_variant(const std::array<Window<V>, kSplitBands>& windows)
{
    constexpr std::array<size_t, 8> kLowPositions{0, 2, 4, 6, 7, 9, 3, 1};
    const std::array<V, 16> natural = split_into_sixteen(windows);
    std::array<V, 16> out;
    for (size_t i = 0; i < 8; ++i) {
        out[kLowPositions[i]] = i < 6 ? natural[i] : simd::conj(natural[i]);
        out[kVariantHighPositions[i]] = natural[8 + i];
    }
    return out;
}

}  // namespace tqs::hybrid
