#include "postproc/core/output/write_out.h"

#include <algorithm>

#include "common/q31.h"
#include "dsp/simd.h"

namespace nuv {
namespace {

// `length` is a multiple of the vector width.
void write_q15(int16_t* out, size_t stride, const float* in, size_t length)
{
    // Adding this pushes the fraction out of the mantissa, which rounds ties to even.
    constexpr float kRounder = 0x1.8p23f;
    for (size_t i = 0; i < length; i += simd::kLanes) {
        const simd::f32v sample = simd::load(in + i);
        // NOLINTNEXTLINE(misc-redundant-expression): a test for NaN, which must not become a click
        const simd::f32v number = sample == sample ? sample : 0;
        const simd::f32v clipped = simd::clamp(number * 0x1p15f, INT16_MIN, INT16_MAX);
        const auto words = simd::convert<simd::i32v>(clipped + kRounder - kRounder);
        for (size_t lane = 0; lane < simd::kLanes; ++lane) {
            out[(i + lane) * stride] = static_cast<int16_t>(words[lane]);
        }
    }
}

void write_channel(const tqs_buffer& out, unsigned channel, size_t first, const float* in,
                   size_t length)
{
    const size_t start = first * out.stride;
    const auto write = [&](auto convert) {
        auto* samples = static_cast<decltype(convert(0.0f))*>(out.data[channel]) + start;
        for (size_t i = 0; i < length; ++i) samples[i * out.stride] = convert(in[i]);
    };
    switch (out.data_type) {
        case TQS_DATA_NATIVE:
        case TQS_DATA_FLOAT: return write([](float x) { return x; });
        case TQS_DATA_INT16:
            return write_q15(static_cast<int16_t*>(out.data[channel]) + start, out.stride, in,
                             length);
        case TQS_DATA_INT32: return write([](float x) { return zep::to_q31(x); });
        case TQS_DATA_INT64:
            // Planar and stereo-interleaved words truncate; the others round.
            if (out.stride > 2) return write([](float x) { return int64_t{zep::to_q31(x)}; });
            return write([](float x) { return int64_t{zep::to_q31_truncated(x)}; });
        case TQS_DATA_DOUBLE: return write([](float x) { return double{x}; });
        default: return;
    }
}

}  // namespace

void write_samples(const tqs_buffer& out, size_t first, const nuv_tvox_pcm_block& pcm)
{
    for (unsigned channel = 0; channel < std::min(pcm.channel_count, out.channel_count);
         ++channel) {
        write_channel(out, channel, first, pcm.channels[channel], pcm.length);
    }
}

}  // namespace nuv
