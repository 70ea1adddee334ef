#include "postproc/core/input/pcm_input.h"

#include <algorithm>
#include <cstdint>

#include "common/q31.h"

namespace nuv {

void read_samples(std::span<float> out, const tqs_buffer& in, unsigned channel, size_t first)
{
    const auto read = [&]<class Sample>(float (*convert)(Sample)) {
        const Sample* samples = static_cast<const Sample*>(in.data[channel]) + first * in.stride;
        for (size_t i = 0; i < out.size(); ++i) out[i] = convert(samples[i * in.stride]);
    };
    switch (in.data_type) {
        case TQS_DATA_NATIVE:
        case TQS_DATA_FLOAT: return read(+[](float x) { return x; });
        case TQS_DATA_INT16:
            return read(+[](int16_t x) { return static_cast<float>(x) * 0x1p-15f; });
        case TQS_DATA_INT32: return read(+[](int32_t x) { return zep::from_q31(x); });
        case TQS_DATA_INT64:
            return read(+[](int64_t x) { return zep::from_q31(static_cast<int32_t>(x)); });
        case TQS_DATA_DOUBLE: return read(+[](double x) { return static_cast<float>(x); });
        default: std::fill(out.begin(), out.end(), 0.0f);
    }
}

}  // namespace nuv
