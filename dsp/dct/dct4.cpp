// The modulations on either side of the FFT of a DCT-IV.
//
// Lengths that are a multiple of 4 take vectors, the others one value at a time. The two paths fuse
// different products, and which ones is part of the result: every target gives the same bits.
#include <cstddef>

#include "dsp/cplx.h"
#include "dsp/primitives/elementwise.h"
#include "dsp/simd.h"
#include "zepdec/dsp/dct.h"

namespace {

using simd::lanes;
using simd::load;

// Calls body(V{}, k) over `count` values, a multiple of 4, with the widest vectors that fit.
template <class Body>
ZEP_INLINE void for_each_vector(size_t count, Body body)
{
    size_t k = 0;
    for (; k + simd::kLanes <= count; k += simd::kLanes) body(simd::f32v{}, k);
    if (k < count) body(simd::f32x4{}, k);
}

template <class V>
ZEP_INLINE V load_evens(const float* from)
{
    return simd::evens(load<V>(from), load<V>(from + lanes<V>));
}

template <class V>
ZEP_INLINE V load_odds(const float* from)
{
    return simd::odds(load<V>(from), load<V>(from + lanes<V>));
}

template <class V>
ZEP_INLINE void store_interleaved(float* to, V evens, V odds)
{
    simd::store(to, simd::zip_low(evens, odds));
    simd::store(to + lanes<V>, simd::zip_high(evens, odds));
}

void postmodulate_singly(float* out, const tqs_cplx* in, const float* sines, const float* cosines,
                         float gain, size_t n)
{
    out[0] = gain * in[0].re;
    out[2 * n - 1] = -gain * in[0].im;
    for (size_t k = 1; k < n; ++k) {
        out[2 * k] = gain * simd::fma(in[k].im, sines[k], in[k].re * cosines[k]);
        out[2 * n - 1 - 2 * k] = gain * simd::fma(in[k].re, sines[k], -(in[k].im * cosines[k]));
    }
}

void postmodulate(float* out, const tqs_cplx* in, const float* sines, const float* cosines,
                  float gain, size_t n)
{
    if (n % 4 != 0) return postmodulate_singly(out, in, sines, cosines, gain, n);

    // The odd outputs between the even ones of value k come from the other end of the input.
    for_each_vector(n, [=]<class V>(V, size_t k) {
        const float* const front = tqs::floats(in + k);
        const V evens = simd::fma(load_odds<V>(front), load<V>(sines + k),
                                  load_evens<V>(front) * load<V>(cosines + k));
        const size_t mirror = n - k - lanes<V>;
        const float* const back = tqs::floats(in + mirror);
        const V odds = simd::fma(-load_odds<V>(back), load<V>(cosines + mirror),
                                 load_evens<V>(back) * load<V>(sines + mirror));
        store_interleaved(out + 2 * k, gain * evens, gain * simd::reverse(odds));
    });
}

}  // namespace

void tqs_dct4_premodulation(tqs_cplx* out, const float* in, const float* sines,
                            const float* cosines, uint32_t n)
{
    if (n % 4 != 0) {
        for (size_t k = 0; k < n; ++k) {
            const float front = in[2 * k];
            const float back = in[2 * (n - k) - 1];
            out[k] = {simd::fma(front, cosines[k], back * sines[k]),
                      simd::fma(back, cosines[k], -(front * sines[k]))};
        }
        return;
    }
    for_each_vector(n, [=]<class V>(V, size_t k) {
        const V front = load_evens<V>(in + 2 * k);
        const V back = simd::reverse(load_odds<V>(in + 2 * (n - k - lanes<V>)));
        const V sine = load<V>(sines + k);
        const V cosine = load<V>(cosines + k);
        store_interleaved(tqs::floats(out + k), simd::fma(front, cosine, back * sine),
                          simd::fma(-front, sine, back * cosine));
    });
}

void tqs_dct4_postmodulation_shl0(float* out, const tqs_cplx* in, const float* sines,
                                  const float* cosines, uint32_t n)
{
    postmodulate(out, in, sines, cosines, 1, n);
}

void tqs_dct4_postmodulation_shl1(float* out, const tqs_cplx* in, const float* sines,
                                  const float* cosines, uint32_t n)
{
    postmodulate(out, in, sines, cosines, 2, n);
}

void tqs_dct4_postmodulation_shl2(float* out, const tqs_cplx* in, const float* sines,
                                  const float* cosines, uint32_t n)
{
    postmodulate(out, in, sines, cosines, 4, n);
}

void tqs_dct4_postmodulation_shl(float* out, const tqs_cplx* in, const float* sines,
                                 const float* cosines, int shl, uint32_t n)
{
    postmodulate(out, in, sines, cosines, tqs::power_of_two(shl), n);
}
