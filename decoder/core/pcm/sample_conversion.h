// Turns the decoder's float samples, whose full scale is 1, into the data type of an output.
#pragma once

#include <cstddef>
#include <cstdint>

#include "zepdec/dsp/types.h"

namespace omc {

// The types that an output can have.
constexpr bool is_sample_type(uint32_t data_type)
{
    return data_type >= TQS_DATA_NATIVE && data_type <= TQS_DATA_FLOAT;
}

constexpr size_t sample_bytes(uint32_t data_type)
{
    if (data_type == TQS_DATA_INT16) return sizeof(int16_t);
    return data_type == TQS_DATA_INT64 ? sizeof(int64_t) : sizeof(float);
}

enum class Rounding {
    nearest,
    // Towards zero in whole groups of four values, to nearest for the rest. 64-bit words are always
    // rounded to nearest.
    truncated,
};

// Writes `count` consecutive values. Integers saturate, floats are copied as they are, and any
// other type writes nothing. `to` may be `from`; 64-bit words then need twice the floats' room.
void convert_samples(const float* from, void* to, size_t count, uint32_t data_type,
                     Rounding rounding);

// Clamps to [-1, 1].
void clip_samples(float* samples, size_t count);

// Points the channels of `buffer` into a run of values of its data type: one value apart when its
// stride says that they are interleaved, else `length` values.
void point_channels(tqs_buffer& buffer, void* first, size_t length);

}  // namespace omc
