// The vector primitives that write a vector.
#include "zepdec/dsp/vector.h"

#include <algorithm>
#include <functional>

#include "dsp/primitives/elementwise.h"
#include "dsp/primitives/forms.h"

using namespace tqs;

namespace {

// Both 2^60 and 2^-60 are normal floats, so the gain itself neither overflows nor vanishes; a
// shift of 100 acts as 60.
constexpr int32_t kLargestShift = 60;

}  // namespace

TQS_DEFINE_FORMS(void, vec_LsetLU, float* x, float value, uint32_t n)
{
    std::fill_n(x, n, value);
}

TQS_DEFINE_FORMS(void, vec_LmpyLSU, float* out, const float* in, float gain, uint32_t n)
{
    scale(out, in, gain, n);
}

TQS_DEFINE_FORMS(void, vec_LmpyLSU_inplace, float* x, float gain, uint32_t n)
{
    scale(x, x, gain, n);
}

TQS_DEFINE_FORMS(void, vec_LmaskLSU, float* out, const float* in, const float* mask, uint32_t n)
{
    map(out, n, std::multiplies{}, in, mask);
}

TQS_DEFINE_FORMS(void, vec_Lmask_rev_coefLSU, float* out, const float* in, const float* mask,
                 uint32_t n)
{
    // With n = 4, out[0] takes mask[3] and out[3] takes mask[0]. So out may be in, but not mask,
    // whose early entries are read last.
    for (size_t i = 0; i < n; ++i) out[i] = in[i] * mask[n - 1 - i];
}

TQS_DEFINE_FORMS(void, vec_LshlLIU, float* out, const float* in, int32_t shift, uint32_t n)
{
    scale(out, in, power_of_two(std::clamp(shift, -kLargestShift, kLargestShift)), n);
}

TQS_DEFINE_FORMS(void, vec_LshlLIU_inplace, float* x, int32_t shift, uint32_t n)
{
    // A shift of 0 touches no memory; any other is clamped in the two-buffer form, which here gets
    // x as both input and output.
    if (shift != 0) tqs_vec_LshlLIU_flex(x, x, shift, n);
}

TQS_DEFINE_FORMS(void, vec_SshlSIU_inplace, float* x, int32_t shift, uint32_t n)
{
    tqs_vec_LshlLIU_inplace_flex(x, shift, n);
}
