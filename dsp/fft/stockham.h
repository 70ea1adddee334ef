// The Stockham autosort FFT, decimating in time, for any product of the radices 3, 4, 5, 6 and 8.
//
// After a stage the data are N / L transforms of length L, one after the other; transform b is that
// of the inputs b, b + N / L, b + 2N / L and so on. The stages go from `in` to `out` and back,
// except that the last always writes `out`, if need be in place. So a plan of two stages leaves
// `in` alone.
#pragma once

#include <algorithm>
#include <cstddef>
#include <iterator>

#include "dsp/fft/butterflies.h"
#include "dsp/fft/pack.h"
#include "dsp/fft/twiddles.h"
#include "dsp/fft/variant.h"

namespace tqs::fft {

// The radices in the order of their stages, filled up with zeros.
struct Plan {
    size_t radices[5];

    // The length of the transforms that enter a stage.
    constexpr size_t span(size_t stage) const
    {
        size_t product = 1;
        for (size_t i = 0; i < stage && radices[i] != 0; ++i) product *= radices[i];
        return product;
    }
    constexpr size_t length() const { return span(std::size(radices)); }
};

// Does not compile unless one of the plans has this length.
consteval Plan find_plan(const Plan* plans, size_t length)
{
    while (plans->length() != length) ++plans;
    return *plans;
}

// The values of a pack belong to different transforms here, so the results are transposed.
template <size_t Radix, Direction Dir>
inline void first_stage(tqs_cplx* to, const tqs_cplx* from, size_t length)
{
    const size_t count = length / Radix;
    for_each_pack(
        count, [=]<class Pack>(Pack, size_t transform) __attribute__((always_inline)) {
            auto legs = butterfly<Dir>(load_legs<Pack, Radix>(from + transform, count));
            tqs_cplx* const results = to + transform * Radix;
            // With radix 5 or 6, the last square may overlap the one before.
            TQS_UNROLL
            for (size_t next = 0; next < Radix; next += Pack::kSize) {
                const size_t bin = std::min(next, Radix - Pack::kSize);
                Legs<Pack, Pack::kSize> square;
                TQS_UNROLL
                for (size_t row = 0; row < Pack::kSize; ++row) square[row] = legs[bin + row];
                transpose<Pack>(square.data());
                store_legs<Pack>(results + bin, Radix, square);
            }
        });
}

// Joins transforms of length `span`. `to` may be `from` if that completes the whole transform.
template <size_t Radix, Direction Dir, Scaling Scale>
inline void joining_stage(tqs_cplx* to, const tqs_cplx* from, size_t length, size_t span,
                          const PackTwiddles* twiddles)
{
    const size_t distance = length / Radix;
    const float factor = 1.0f / static_cast<float>(length);
    for (size_t start = 0; start < distance; start += span) {
        for_each_pack(
            span, [=]<class Pack>(Pack, size_t bin) __attribute__((always_inline)) {
                auto legs = load_legs<Pack, Radix>(from + start + bin, distance);
                if constexpr (Scale == Scaling::scaled) scale_legs(legs, factor);
                rotate_legs<Pack, Dir>(legs, twiddles, bin);
                store_legs<Pack>(to + start * Radix + bin, span, butterfly<Dir>(legs));
            });
    }
}

// Runs the plan from `Stage` on. The last stage applies the scaling.
template <Plan Stages, Rounding Round, Direction Dir, Scaling Scale, size_t Stage = 0>
ZEP_INLINE void stockham_transform(tqs_cplx* out, tqs_cplx* in)
{
    constexpr size_t kLength = Stages.length();
    constexpr size_t kRadix = Stages.radices[Stage];
    constexpr size_t kSpan = Stages.span(Stage);
    constexpr bool kIsLast = kRadix * kSpan == kLength;
    const tqs_cplx* const from = Stage % 2 == 0 ? in : out;
    tqs_cplx* const to = Stage % 2 == 0 || kIsLast ? out : in;

    if constexpr (Stage == 0) {
        first_stage<kRadix, Dir>(to, from, kLength);
    } else {
        joining_stage<kRadix, Dir, kIsLast ? Scale : Scaling::unscaled>(
            to, from, kLength, kSpan, kStageTwiddles<kRadix, kSpan, Round>.data());
    }
    if constexpr (!kIsLast) stockham_transform<Stages, Round, Dir, Scale, Stage + 1>(out, in);
}

}  // namespace tqs::fft
