#include "decoder/core/pcm/sample_conversion.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <type_traits>

#include "common/saturate.h"
#include "dsp/clip.h"
#include "dsp/sample_type.h"
#include "dsp/simd.h"

// In place, the same bytes are read as floats and written as integers. Every access therefore goes
// through simd::load and simd::store, which copy bytes.

namespace omc {
namespace {

constexpr size_t kGroupLength = 4;

template <class Fixed>
constexpr float kFullScale = -static_cast<float>(std::numeric_limits<Fixed>::min());

template <class Fixed, Rounding kRounding>
Fixed to_fixed(const float* sample)
{
    const float scaled = simd::load<float>(sample) * kFullScale<Fixed>;
    return zep::saturate<Fixed>(kRounding == Rounding::nearest ? std::rint(scaled) : scaled);
}

simd::i32v truncate_to_16_bits(const float* from)
{
    const auto scaled = simd::clamp(simd::load(from) * kFullScale<int16_t>, INT16_MIN, INT16_MAX);
    return simd::convert<simd::i32v>(scaled);
}

// Returns how many values it has truncated: as many as fill whole vectors of 16-bit words.
size_t truncate_vectors(const float* from, int16_t* to, size_t count)
{
    constexpr size_t kStep = 2 * simd::kLanes;
    const size_t whole = count - count % kStep;
    for (size_t i = 0; i < whole; i += kStep) {
        simd::store(to + i, simd::low_words(truncate_to_16_bits(from + i),
                                            truncate_to_16_bits(from + i + simd::kLanes)));
    }
    return whole;
}

template <class Fixed>
void convert(const float* from, Fixed* to, size_t count, Rounding rounding)
{
    const size_t grouped = rounding == Rounding::truncated ? count - count % kGroupLength : 0;
    size_t i = 0;
    if constexpr (std::is_same_v<Fixed, int16_t>) i = truncate_vectors(from, to, grouped);
    for (; i < grouped; ++i) simd::store(to + i, to_fixed<Fixed, Rounding::truncated>(from + i));
    for (; i < count; ++i) simd::store(to + i, to_fixed<Fixed, Rounding::nearest>(from + i));
}

// Backwards, so that no word lands on a float that is still to be read.
void widen(const float* from, int64_t* to, size_t count)
{
    while (count-- > 0) {
        simd::store(to + count, int64_t{to_fixed<int32_t, Rounding::nearest>(from + count)});
    }
}

}  // namespace

void convert_samples(const float* from, void* to, size_t count, uint32_t data_type,
                     Rounding rounding)
{
    tqs::visit_sample_type(data_type, [&]<class Sample>(Sample) {
        if constexpr (std::is_same_v<Sample, int64_t>) {
            widen(from, static_cast<int64_t*>(to), count);
        } else if constexpr (std::is_integral_v<Sample>) {
            convert(from, static_cast<Sample*>(to), count, rounding);
        } else if constexpr (std::is_same_v<Sample, float>) {
            if (to != from) std::memmove(to, from, count * sizeof *from);
        }
        // The decoder has no output of doubles.
    });
}

void clip_samples(float* samples, size_t count)
{
    simd::for_each(count, [&]<class V>(V, size_t i) {
        simd::store(samples + i, tqs::clip_to_full_scale(simd::load<V>(samples + i)));
    });
}

void point_channels(tqs_buffer& buffer, void* first, size_t length)
{
    const size_t pitch = (buffer.stride == 1 ? length : 1) * sample_bytes(buffer.data_type);
    for (size_t channel = 0; channel < buffer.channel_count; ++channel) {
        buffer.data[channel] = static_cast<std::byte*>(first) + channel * pitch;
    }
}

}  // namespace omc
