// The radix-4 family's kernels of the lengths that are no power of two, and the entry points
// through which the state interface reaches them.
#include "dsp/fft/butterflies.h"
#include "dsp/fft/stockham.h"
#include "dsp/fft/variant.h"
#include "zepdec/dsp/fft_kernels.h"
#include "zepdec/dsp/fft_state.h"

namespace tqs::fft {
namespace {

// clang-format off
constexpr Plan kPlans[] = {
    {4, 3},          // 12
    {5, 3},          // 15
    {4, 5},          // 20
    {8, 3},          // 24
    {6, 5},          // 30
    {4, 3, 3},       // 36
    {8, 5},          // 40
    {5, 3, 3},       // 45
    {4, 3, 4},       // 48
    {4, 5, 3},       // 60
    {8, 3, 3},       // 72
    {4, 4, 5},       // 80
    {6, 3, 5},       // 90
    {8, 3, 4},       // 96
    {8, 3, 5},       // 120
    {4, 3, 3, 4},    // 144
    {8, 4, 5},       // 160
    {4, 3, 3, 5},    // 180
    {4, 4, 4, 3},    // 192
    {4, 3, 4, 5},    // 240
    {8, 3, 3, 4},    // 288
    {4, 4, 4, 5},    // 320
    {8, 3, 3, 5},    // 360
    {8, 3, 4, 4},    // 384
    {8, 3, 4, 5},    // 480
    {4, 3, 3, 4, 4}, // 576
    {8, 4, 4, 5},    // 640
    {4, 3, 3, 4, 5}, // 720
    {4, 4, 4, 4, 3}, // 768
    {4, 3, 4, 4, 5}, // 960
};
// clang-format on

template <size_t N, Direction Dir, Scaling Scale>
void kernel(tqs_cplx* out, tqs_cplx* in)
{
    // Length 6 has no row in kPlans, so find_plan would not compile for it.
    if constexpr (N == 6) {
        direct_transform<N, Dir, Scale>(out, in);
    } else {
        // The 15-point plan {5, 3} only reads `in`, but the 36-point plan {4, 3, 3} writes its
        // second stage there. `out` must not overlap `in`, since the first stage stores results
        // before it has read all its inputs.
        stockham_transform<find_plan(kPlans, N), Rounding::six_decimals, Dir, Scale>(out, in);
    }
}

// Takes a third buffer only to fit the call that TQS_DEFINE_ENTRY_POINTS makes; the stages work in
// `out` and `in` alone.
template <size_t N, Direction Dir, Scaling Scale>
void entry_point(tqs_cplx* out, tqs_cplx* in, tqs_cplx*)
{
    kernel<N, Dir, Scale>(out, in);
}

}  // namespace
}  // namespace tqs::fft

#define DEFINE_LENGTH(N)                        \
    TQS_DEFINE_KERNELS(r4, N, tqs::fft::kernel) \
    TQS_DEFINE_ENTRY_POINTS(N, tqs::fft::entry_point)
// Each length in this list except 6 needs a plan above, or the build stops in find_plan.
TQS_FFT_NON_POWERS_OF_TWO(DEFINE_LENGTH)
