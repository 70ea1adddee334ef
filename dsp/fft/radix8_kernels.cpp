// The kernels of the radix-8 family.
#include "dsp/fft/stockham.h"
#include "dsp/fft/variant.h"
#include "zepdec/dsp/fft_kernels.h"

namespace tqs::fft {
namespace {

// clang-format off
constexpr Plan kPlans[] = {
    {8, 8},        // 64
    {8, 4, 4},     // 128
    {8, 8, 4},     // 256
    {8, 8, 8},     // 512
    {8, 8, 4, 4},  // 1024
    {8, 8, 8, 4},  // 2048
    {8, 8, 8, 8},  // 4096
    {8, 6, 3},     // 144
    {8, 3, 8},     // 192
    {8, 6, 5},     // 240
    {8, 5, 8},     // 320
    {8, 6, 8},     // 384
    {8, 3, 3, 8},  // 576
    {8, 3, 6, 5},  // 720
    {8, 8, 3, 4},  // 768
    {8, 8, 3, 5},  // 960
};
// clang-format on

template <size_t N, Direction Dir, Scaling Scale>
ZEP_INLINE void transform(tqs_cplx* out, tqs_cplx* in)
{
    stockham_transform<find_plan(kPlans, N), Rounding::nearest_float, Dir, Scale>(out, in);
}

template <size_t N, Direction Dir, Scaling Scale>
[[gnu::flatten]] void inlined_transform(tqs_cplx* out, tqs_cplx* in)
{
    transform<N, Dir, Scale>(out, in);
}

template <size_t N, Direction Dir, Scaling Scale>
void kernel(tqs_cplx* out, tqs_cplx* in)
{
    // The lengths that run for every block of audio get stages of their own; the rest share theirs.
    if constexpr (N == 64 || N == 128 || N == 256) {
        inlined_transform<N, Dir, Scale>(out, in);
    } else {
        transform<N, Dir, Scale>(out, in);
    }
}

}  // namespace
}  // namespace tqs::fft

#define DEFINE_KERNELS(N) TQS_DEFINE_KERNELS(r8, N, tqs::fft::kernel)
TQS_FFT_RADIX8_LENGTHS(DEFINE_KERNELS)
