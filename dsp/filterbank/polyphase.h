// The windowing of the QMF and modulated banks. A prototype of Segments * M taps is M short
// filters, one for each phase of a slot, whose even and odd segments belong to two separate
// signals.
//
// `taps(segment)` returns that segment's taps, signs included, for the phases at hand.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "common/ring_position.h"
#include "dsp/simd.h"

namespace tqs {

// What the even and the odd segments produce or consume.
template <class V>
struct Folded {
    V even;
    V odd;
};

// An analysis history is a ring of slots written backwards: `position` is the newest and the older
// ones follow it, so that the next slot, at zep::ring_previous, replaces the oldest.
template <size_t Segments>
class AnalysisWindow {
public:
    ZEP_INLINE AnalysisWindow(float* history, size_t bands, uint32_t position)
    {
#pragma GCC unroll 10
        for (size_t segment = 0; segment < past_.size(); ++segment) {
            position = zep::ring_previous(position, uint32_t{Segments - 1});
            past_[segment] = history + position * bands;
        }
    }

    // Filters the phases from `phase` on, and stores their `newest` samples in the ring.
    template <class V, class Taps>
    ZEP_INLINE Folded<V> fold(size_t phase, V newest, Taps taps) const
    {
        const auto samples = [&](size_t segment) {
            return segment < past_.size() ? simd::load<V>(past_[segment] + phase) : newest;
        };
        Folded<V> sums{taps(0) * samples(0), taps(1) * samples(1)};
#pragma GCC unroll 10
        for (size_t segment = 2; segment < Segments; segment += 2) {
            sums.even = simd::mul_add(taps(segment), samples(segment), sums.even);
            sums.odd = simd::mul_add(taps(segment + 1), samples(segment + 1), sums.odd);
        }
        simd::store(past_[0] + phase, newest);
        return sums;
    }

private:
    std::array<float*, Segments - 1> past_;  // oldest first
};

// Adds a slot to the partial sums of the phases from `phase` on and returns their finished samples.
// The Segments - 1 sums of a vector of phases lie together in `history`.
template <size_t Segments, class V, class Taps>
ZEP_INLINE V overlap_add(float* history, size_t phase, Folded<V> slot, Taps taps)
{
    const auto sum = [first = history + phase * (Segments - 1)](size_t delay) {
        return first + delay * simd::lanes<V>;
    };
    const V finished = simd::mul_add(taps(0), slot.even, simd::load<V>(sum(0)));
#pragma GCC unroll 10
    for (size_t delay = 1; delay < Segments - 1; ++delay) {
        const V signal = delay % 2 == 0 ? slot.even : slot.odd;
        simd::store(sum(delay - 1), simd::mul_add(taps(delay), signal, simd::load<V>(sum(delay))));
    }
    simd::store(sum(Segments - 2), taps(Segments - 1) * slot.odd);
    return finished;
}

}  // namespace tqs
