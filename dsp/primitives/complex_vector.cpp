/*
 * Does element-wise arithmetic on vectors of complex values. Where real and imaginary parts are
 * treated alike, a vector of n values is handled as 2 * n floats through the shared vector loops;
 * true complex products, quotients and magnitudes go value by value. Shifts become one
 * multiplication by a power of two. Most bodies serve both the flexible and the strict name, so
 * the order of their operations fixes the rounding of both.
 */
#include "zepdec/dsp/complex_vector.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "dsp/cplx.h"
#include "dsp/primitives/elementwise.h"
#include "dsp/primitives/forms.h"

using namespace tqs;

namespace {

// For operations that treat real and imaginary parts alike.
template <class Op>
void map_parts(tqs_cplx* out, size_t n, Op op, const auto*... in)
{
    map(floats(out), 2 * n, op, floats(in)...);
}

// Right shifts arrive here negated, modulo 2^32. A right shift by 3 comes as 4294967293; adding
// the exponent bias of 127 wraps to 124, the exponent field of 2^-3.
void shift_left(tqs_cplx* out, const tqs_cplx* in, uint32_t wrapped_shift, uint32_t n)
{
    if (wrapped_shift != 0) {
        tqs_CLmpyCLSU_flex(out, in, power_of_two(wrapped_shift), n);
    } else if (out != in) {
        // A shift of zero only needs a copy, and nothing at all in place.
        tqs_CLcopyCLU_flex(out, in, n);
    }
}

tqs_cplx divided(tqs_cplx value, float divisor)
{
    return {value.re / divisor, value.im / divisor};
}

void reciprocals(tqs_cplx* out, const tqs_cplx* in, float numerator, size_t n)
{
    // Uses 1 / z = conj(z) / |z|^2, with the numerator multiplied in before the division. For 3 +
    // 4i and numerator 1 that is (3 - 4i) / 25 = 0.12 - 0.16i. A zero element divides zero by zero
    // and gives NaN.
    for (size_t i = 0; i < n; ++i) out[i] = divided(conj(in[i]) * numerator, power(in[i]));
}

}  // namespace

TQS_DEFINE_FORMS(void, CLzeroCLU, tqs_cplx* out, uint32_t n)
{
    // Widened before doubling, since 2 * n could wrap in 32 bits.
    std::fill_n(floats(out), size_t{2} * n, 0.0f);
}

TQS_DEFINE_FORMS(void, CLcopyCLU, tqs_cplx* out, const tqs_cplx* in, uint32_t n)
{
    std::copy_n(in, n, out);
}

TQS_DEFINE_FORMS(void, CLaddCLCLU, tqs_cplx* out, const tqs_cplx* a, const tqs_cplx* b, uint32_t n)
{
    map_parts(out, n, std::plus{}, a, b);
}

TQS_DEFINE_FORMS(void, CLsubCLCLU, tqs_cplx* out, const tqs_cplx* a, const tqs_cplx* b, uint32_t n)
{
    map_parts(out, n, std::minus{}, a, b);
}

TQS_DEFINE_FORMS(void, CLmpyCLSU, tqs_cplx* out, const tqs_cplx* in, float gain, uint32_t n)
{
    scale(floats(out), floats(in), gain, size_t{2} * n);
}

TQS_DEFINE_FORMS(void, CLmpyCLVSU, tqs_cplx* out, const tqs_cplx* in, const float* gains,
                 uint32_t n)
{
    for (size_t i = 0; i < n; ++i) out[i] = in[i] * gains[i];
}

TQS_DEFINE_FORMS(void, CLmpyCLCSU, tqs_cplx* out, const tqs_cplx* in, const tqs_cplx* gains,
                 uint32_t n)
{
    for (size_t i = 0; i < n; ++i) out[i] = in[i] * gains[i];
}

TQS_DEFINE_FORMS(void, CLmpy_shlCLSIU, tqs_cplx* out, const tqs_cplx* in, float gain, int32_t shift,
                 uint32_t n)
{
    // Gain and power of two are multiplied once, up front, so their product must itself fit in a
    // float.
    tqs_CLmpyCLSU_flex(out, in, gain * power_of_two(shift), n);
}

TQS_DEFINE_FORMS(void, CLmpy_shlCLSIU_inplace, tqs_cplx* x, float gain, int32_t shift, uint32_t n)
{
    tqs_CLmpy_shlCLSIU_flex(x, x, gain, shift, n);
}

TQS_DEFINE_FORMS(void, CLshlCLUU, tqs_cplx* out, const tqs_cplx* in, uint32_t shift, uint32_t n)
{
    shift_left(out, in, shift, n);
}

TQS_DEFINE_FORMS(void, CLshrCLUU, tqs_cplx* out, const tqs_cplx* in, uint32_t shift, uint32_t n)
{
    shift_left(out, in, -shift, n);
}

TQS_DEFINE_FORMS(void, CLmacCLCLU, tqs_cplx* sum, const tqs_cplx* a, const tqs_cplx* b, uint32_t n)
{
    for (size_t i = 0; i < n; ++i) {
        // The real part adds its products to the sum one at a time, while the imaginary part adds
        // them to each other first. With sum 1 + i, a = 1 + 2i and b = 3 + 4i this gives (1 + 3) -
        // 8 = -4 and 1 + (4 + 6) = 11.
        sum[i] = {(sum[i].re + a[i].re * b[i].re) - a[i].im * b[i].im,
                  sum[i].im + (a[i].re * b[i].im + a[i].im * b[i].re)};
    }
}

TQS_DEFINE_FORMS(void, CLmacCLLU, tqs_cplx* sum, const tqs_cplx* in, float gain, uint32_t n)
{
    add_scaled(floats(sum), floats(in), gain, size_t{2} * n);
}

TQS_DEFINE_FORMS(void, CLmixCLCLSSU, tqs_cplx* out, const tqs_cplx* a, const tqs_cplx* b,
                 float gain_a, float gain_b, uint32_t n)
{
    const auto mix = [=]<class V>(V x, V y) {
        // Only b's product is fused; a's is rounded first, so swapping the operands together with
        // their gains can change the last bit.
        return simd::fma(y, simd::splat<V>(gain_b), x * gain_a);
    };
    map_parts(out, n, mix, a, b);
}

TQS_DEFINE_FORMS(void, CLdivCLCLU, tqs_cplx* out, const tqs_cplx* a, const tqs_cplx* b, uint32_t n)
{
    // Multiplies by the conjugate so that the divisor is real.
    for (size_t i = 0; i < n; ++i) out[i] = divided(a[i] * conj(b[i]), power(b[i]));
}

TQS_DEFINE_FORMS(void, CLrecipCLUU, tqs_cplx* out, const tqs_cplx* in, uint32_t shift, uint32_t n)
{
    reciprocals(out, in, power_of_two(-shift), n);
}

TQS_DEFINE_FORMS(void, CLmpy_recipCLLIU, tqs_cplx* out, const tqs_cplx* in, float gain,
                 int32_t shift, uint32_t n)
{
    reciprocals(out, in, gain * power_of_two(shift), n);
}

TQS_DEFINE_FORMS(void, VLsquaredmagCLIU, float* out, const tqs_cplx* in, int32_t shift, uint32_t n)
{
    const float factor = power_of_two(shift);
    for (size_t i = 0; i < n; ++i) {
        // Scaled before squaring, so the result grows by 2^(2 * shift): 3 + 4i with shift 1
        // becomes 6 + 8i and gives 100, four times 25.
        const tqs_cplx x = in[i] * factor;
        out[i] = std::fma(x.im, x.im, x.re * x.re);
    }
}

TQS_DEFINE_FORMS(void, cvec_Lmpy_conjLLIU, tqs_cplx* out, const tqs_cplx* a, const tqs_cplx* b,
                 int32_t shift, uint32_t n)
{
    const float factor = power_of_two(shift);
    // Both factors are scaled, so here too the product carries the shift twice.
    for (size_t i = 0; i < n; ++i) out[i] = (a[i] * factor) * conj(b[i] * factor);
}
