// The mixes of packed complex channels.
#include "dsp/cplx.h"
#include "dsp/primitives/forms.h"
#include "dsp/simd.h"
#include "zepdec/dsp/mix.h"

using namespace tqs;

namespace {

constexpr size_t kChannelPadding = 4;  // complex values

template <size_t Channels>
void mix(tqs_cplx* out, const tqs_cplx* in, const float* gains, size_t n)
{
    // Channels are packed with their starts rounded up to the padding: with n = 6 the stride is 8,
    // so channel 1 starts at in + 8. The two values between them are not read.
    const size_t stride = zep::round_up(n, kChannelPadding);
    // The gains are real and weight both parts alike, so the loop runs over 2 * n plain floats.
    simd::for_each(2 * n, [&]<class V>(V, size_t i) {
        // The first channel is a plain product and the others are fused onto it in order, which
        // fixes the rounding.
        V sum = simd::load<V>(floats(in) + i) * gains[0];
        for (size_t channel = 1; channel < Channels; ++channel) {
            const V x = simd::load<V>(floats(in + channel * stride) + i);
            sum = simd::fma(x, simd::splat<V>(gains[channel]), sum);
        }
        simd::store(floats(out) + i, sum);
    });
}

template <size_t Channels>
void mix_to_two(tqs_cplx* out0, tqs_cplx* out1, const tqs_cplx* in, const float* gains, size_t n)
{
    // The first output is finished before the second pass reads the input again, so out0 must not
    // overlap `in`. The first `Channels` gains belong to out0 and the next to out1.
    mix<Channels>(out0, in, gains, n);
    mix<Channels>(out1, in, gains + Channels, n);
}

void tqs_CLmix7CL7SU(tqs_cplx* out, const tqs_cplx* in, const float* gains, uint32_t n)
{
    mix<7>(out, in, gains, n);
}

}  // namespace

TQS_DEFINE_FORMS(void, CLmix4CL4SU, tqs_cplx* out, const tqs_cplx* in, const float* gains,
                 uint32_t n)
{
    mix<4>(out, in, gains, n);
}

TQS_DEFINE_FORMS(void, CLCLmix4CL8SU, tqs_cplx* out0, tqs_cplx* out1, const tqs_cplx* in,
                 const float* gains, uint32_t n)
{
    mix_to_two<4>(out0, out1, in, gains, n);
}

TQS_DEFINE_FORMS(void, CLCLmix6CL12SU, tqs_cplx* out0, tqs_cplx* out1, const tqs_cplx* in,
                 const float* gains, uint32_t n)
{
    mix_to_two<6>(out0, out1, in, gains, n);
}

TQS_DEFINE_FORMS(void, CLCLmix7CL14SU, tqs_cplx* out0, tqs_cplx* out1, const tqs_cplx* in,
                 const float* gains, uint32_t n)
{
    tqs_CLmix7CL7SU(out0, in, gains, n);
    tqs_CLmix7CL7SU(out1, in, gains + 7, n);
}
