/*
 * Turns a short run of values into a magnitude spectrum relative to its mean. The values are
 * copied to the front of the scratch memory, zero-padded to 32 or 64, transformed into the part
 * behind them and written out from bin 1 on.
 */
#include <algorithm>
#include <cmath>

#include "dsp/cplx.h"
#include "postproc/leveling/content/features/measures.h"
#include "postproc/leveling/content/features/rhythm.h"
#include "zepdec/dsp/real_fft.h"

namespace nuv {

void NUV_TVOX_PVT_mi_spectrum(std::span<const float> input, std::span<float> output,
                              MiScratch& scratch)
{
    constexpr size_t kShortTransform = 32;
    constexpr size_t kLongTransform = 64;
    constexpr float kInputScale = 0x1p-5f;
    constexpr float kOutputScale = 0.0625f;

    const size_t length = input.size() > kShortTransform ? kLongTransform : kShortTransform;
    float* samples = scratch.values.data();
    tqs_cplx* bins = tqs::as_complex(samples + kLongTransform);

    float sum = 0;
    for (size_t i = 0; i < input.size(); ++i) sum += samples[i] = input[i] * kInputScale;
    std::fill(samples + input.size(), samples + length, 0.0f);
    const float mean = sum * reciprocal(input.size());
    // An all-zero input ends here, as the gain below divides by the mean.
    if (mean == 0) {
        std::fill(output.begin(), output.end(), 0.0f);
        return;
    }

    TQS_r4_rfft_nn(samples, bins, static_cast<int>(length / 2));
    // The mean carries kInputScale just as the samples do, so that scale cancels in the quotient.
    const float gain = 0.5f / mean;
    for (size_t bin = 1; bin <= output.size(); ++bin) {
        // The Nyquist value comes packed in the imaginary part of bin 0: 16 outputs read bins 1 to
        // 15, then that one.
        const bool is_nyquist = bin == output.size() && length == kShortTransform;
        const float magnitude =
            is_nyquist ? std::abs(bins[0].im) : std::sqrt(tqs::power(bins[bin]));
        output[bin - 1] = gain * magnitude * kOutputScale;
    }
}

}  // namespace nuv
