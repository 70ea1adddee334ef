/*
 * Converts one channel of the caller's samples to float, choosing the sample type once per call
 * and not per sample.
 */
#include "postproc/core/input/pcm_input.h"

#include <algorithm>

#include "dsp/sample_type.h"

namespace nuv {

void read_samples(std::span<float> out, const tqs_buffer& in, unsigned channel, size_t first)
{
    const bool is_pcm = tqs::visit_sample_type(in.data_type, [&]<class Sample>(Sample) {
        // With first = 3 and a stride of 2, reading starts at element 6.
        const Sample* samples = static_cast<const Sample*>(in.data[channel]) + first * in.stride;
        for (size_t i = 0; i < out.size(); ++i)
            out[i] = tqs::sample_to_float(samples[i * in.stride]);
    });
    if (!is_pcm) std::fill(out.begin(), out.end(), 0.0f);
}

}  // namespace nuv
