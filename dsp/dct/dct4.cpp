// The modulations on either side of the FFT of a DCT-IV.
//
// Lengths that are a multiple of 4 take vectors, the others one value at a time. The two paths fuse
// different products, and which ones is part of the result: every target gives the same bits.
#include <cstddef>

#include "dsp/cplx.h"
#include "dsp/groups.h"
#include "dsp/primitives/elementwise.h"
#include "dsp/simd.h"
#include "zepdec/dsp/dct.h"

namespace {

using simd::lanes;
using simd::load;
using tqs::Planar;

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
    if (n % tqs::kGroup != 0) return postmodulate_singly(out, in, sines, cosines, gain, n);

    // The odd outputs between the even ones of value k come from the other end of the input.
    tqs::for_each_group(n, [=]<class V>(V, size_t k) {
        const size_t mirror = n - k - lanes<V>;
        const auto front = Planar<V>::load(in + k);
        const auto back = Planar<V>::load(in + mirror);
        const V evens = simd::fma(front.im, load<V>(sines + k), front.re * load<V>(cosines + k));
        const V odds =
            simd::fma(-back.im, load<V>(cosines + mirror), back.re * load<V>(sines + mirror));
        Planar<V>{gain * evens, gain * simd::reverse(odds)}.store(tqs::as_complex(out) + k);
    });
}

}  // namespace

void tqs_dct4_premodulation(tqs_cplx* out, const float* in, const float* sines,
                            const float* cosines, uint32_t n)
{
    if (n % tqs::kGroup != 0) {
        for (size_t k = 0; k < n; ++k) {
            const float front = in[2 * k];
            const float back = in[2 * (n - k) - 1];
            out[k] = {simd::fma(front, cosines[k], back * sines[k]),
                      simd::fma(back, cosines[k], -(front * sines[k]))};
        }
        return;
    }
    const tqs_cplx* const pairs = reinterpret_cast<const tqs_cplx*>(in);
    tqs::for_each_group(n, [=]<class V>(V, size_t k) {
        const V front = Planar<V>::load(pairs + k).re;
        const V back = simd::reverse(Planar<V>::load(pairs + n - k - lanes<V>).im);
        const V sine = load<V>(sines + k);
        const V cosine = load<V>(cosines + k);
        const Planar<V> turned{simd::fma(front, cosine, back * sine),
                               simd::fma(-front, sine, back * cosine)};
        turned.store(out + k);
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
