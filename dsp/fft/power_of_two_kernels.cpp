// The power-of-two kernels of the radix-4 family and of the state interface.
#include "dsp/fft/bit_reversed.h"
#include "dsp/fft/butterflies.h"
#include "dsp/fft/variant.h"
#include "zepdec/dsp/fft_kernels.h"
#include "zepdec/dsp/fft_state.h"

namespace tqs::fft {
namespace {

// Up to here a kernel has its passes inlined; longer ones share theirs.
constexpr size_t kLongestInlined = 64;

template <size_t N, Direction Dir, Scaling Scale, Rounding Round = Rounding::nearest_float>
[[gnu::flatten]] void inlined_transform(tqs_cplx* out, const tqs_cplx* in, tqs_cplx* work)
{
    bit_reversed_transform<N, Dir, Scale, Round>(out, in, work);
}

template <size_t N, Direction Dir, Scaling Scale>
void transform(tqs_cplx* out, const tqs_cplx* in, tqs_cplx* work)
{
    if constexpr (N <= 8) {
        direct_transform<N, Dir, Scale>(out, in);
    } else if constexpr (N <= kLongestInlined) {
        inlined_transform<N, Dir, Scale>(out, in, work);
    } else {
        bit_reversed_transform<N, Dir, Scale>(out, in, work);
    }
}

template <size_t N, Direction Dir, Scaling Scale>
void kernel(tqs_cplx* out, tqs_cplx* in)
{
    if constexpr (N == 16) {
        tqs_cplx work[N];  // this length leaves `in` unchanged
        inlined_transform<N, Dir, Scale, Rounding::six_decimals>(out, in, work);
    } else {
        transform<N, Dir, Scale>(out, in, in);
    }
}

template <size_t N, Direction Dir, Scaling Scale>
void entry_point(tqs_cplx* out, tqs_cplx* in, tqs_cplx* work)
{
    transform<N, Dir, Scale>(out, in != nullptr ? in : out, work);
}

}  // namespace
}  // namespace tqs::fft

#define DEFINE_KERNELS(N) TQS_DEFINE_KERNELS(r4, N, tqs::fft::kernel)
TQS_FFT_POWERS_OF_TWO_TO_2048(DEFINE_KERNELS)
DEFINE_KERNELS(4096)

#define DEFINE_ENTRY_POINTS(N) TQS_DEFINE_ENTRY_POINTS(N, tqs::fft::entry_point)
TQS_FFT_POWERS_OF_TWO_TO_2048(DEFINE_ENTRY_POINTS)
