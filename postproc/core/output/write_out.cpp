/*
 * Converts planar float samples, with full scale at 1, to the sample type of the caller's buffer.
 * The type is resolved once per channel and selects the conversion at compile time: a vector path
 * for 16 bits and a scalar loop for the rest. Positions and strides count samples, not bytes.
 */
#include "postproc/core/output/write_out.h"

#include <algorithm>
#include <type_traits>

#include "common/q31.h"
#include "dsp/sample_type.h"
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
        // Full scale itself does not fit: 1.0 becomes 32768 and is clipped to 32767.
        const simd::f32v clipped = simd::clamp(number * 0x1p15f, INT16_MIN, INT16_MAX);
        // Clipping first keeps the sum between 2^23 and 2^24, where floats are whole numbers: 0.5
        // gives 0 and 1.5 gives 2. The two operations must stay in this order; folded together
        // they would round nothing.
        const auto words = simd::convert<simd::i32v>(clipped + kRounder - kRounder);
        for (size_t lane = 0; lane < simd::kLanes; ++lane) {
            out[(i + lane) * stride] = static_cast<int16_t>(words[lane]);
        }
    }
}

void write_channel(const tqs_buffer& out, unsigned channel, size_t first, const float* in,
                   size_t length)
{
    tqs::visit_sample_type(out.data_type, [&]<class Sample>(Sample) {
        // With a stride of 2, `first` = 100 starts at element 200 of the channel's pointer.
        Sample* samples = static_cast<Sample*>(out.data[channel]) + first * out.stride;
        const auto write = [&](auto convert) {
            for (size_t i = 0; i < length; ++i) samples[i * out.stride] = convert(in[i]);
        };
        if constexpr (std::is_same_v<Sample, int16_t>) {
            write_q15(samples, out.stride, in, length);
        } else if constexpr (std::is_same_v<Sample, int32_t>) {
            write([](float x) { return zep::to_q31(x); });
        } else if constexpr (std::is_same_v<Sample, int64_t>) {
            // Planar and stereo-interleaved words truncate; the others round.
            if (out.stride > 2) {
                write([](float x) { return int64_t{zep::to_q31(x)}; });
            } else {
                write([](float x) { return int64_t{zep::to_q31_truncated(x)}; });
            }
        } else {
            // The remaining types are cast without scaling or clipping, so values beyond 1 pass
            // through.
            write([](float x) { return static_cast<Sample>(x); });
        }
    });
}

}  // namespace

void write_samples(const tqs_buffer& out, size_t first, const nuv_tvox_pcm_block& pcm)
{
    // Surplus block channels are dropped, and surplus channels of the buffer keep their contents.
    for (unsigned channel = 0; channel < std::min(pcm.channel_count, out.channel_count);
         ++channel) {
        write_channel(out, channel, first, pcm.channels[channel], pcm.length);
    }
}

}  // namespace nuv
