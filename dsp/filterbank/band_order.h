// An M-point FFT yields the bands of these banks folded: the even ones rising from the front of the
// spectrum, the odd ones from its back. Each bank also conjugates or rotates them in its own way.
#pragma once

#include <cstddef>

#include "dsp/groups.h"

namespace tqs {

// What happens to a value on its way.
enum class Turn { none, conj, j, j_conj, minus_j_conj };

template <Turn How, class V>
ZEP_INLINE V turned(V values)
{
    switch (How) {
        case Turn::conj: return simd::conj(values);
        case Turn::j: return simd::times_j(values);
        case Turn::j_conj: return simd::swap_re_im(values);
        case Turn::minus_j_conj: return -simd::swap_re_im(values);
        case Turn::none: break;
    }
    return values;
}

// Value i of the result is value pick(i) of the concatenation of two vectors of complex values.
template <class V, class Pick>
ZEP_INLINE V shuffle_values(V a, V b, Pick)
{
    return simd::shuffle(a, b, [](size_t lane) { return 2 * Pick{}(lane / 2) + lane % 2; });
}

// out[2k] = Even(spectrum[k]), out[2k + 1] = Odd(spectrum[M - 1 - k])
template <Turn Even, Turn Odd>
ZEP_INLINE void spectrum_to_bands(tqs_cplx* out, const tqs_cplx* spectrum, size_t bands)
{
    for_each_group(bands, [&]<class V>(V, size_t band) {
        static constexpr size_t kValues = simd::lanes<V> / 2;
        const V front = turned<Even>(simd::load<V>(spectrum + band / 2));
        const V back = turned<Odd>(simd::load<V>(spectrum + bands - band / 2 - kValues));
        static constexpr auto kSource = [](size_t i) {
            return i % 2 == 0 ? i / 2 : 2 * kValues - 1 - i / 2;
        };
        simd::store(out + band, shuffle_values(front, back, kSource));
        simd::store(out + band + kValues,
                    shuffle_values(front, back, [](size_t i) { return kSource(kValues + i); }));
    });
}

// spectrum[k] = Even(in[2k]), spectrum[M - 1 - k] = Odd(in[2k + 1])
template <Turn Even, Turn Odd>
ZEP_INLINE void bands_to_spectrum(tqs_cplx* spectrum, const tqs_cplx* in, size_t bands)
{
    for_each_group(bands, [&]<class V>(V, size_t band) {
        static constexpr size_t kValues = simd::lanes<V> / 2;
        const V low = simd::load<V>(in + band);
        const V high = simd::load<V>(in + band + kValues);
        const V front = shuffle_values(low, high, [](size_t i) { return 2 * i; });
        const V back = shuffle_values(low, high, [](size_t i) { return 2 * (kValues - i) - 1; });
        simd::store(spectrum + band / 2, turned<Even>(front));
        simd::store(spectrum + bands - band / 2 - kValues, turned<Odd>(back));
    });
}

}  // namespace tqs
