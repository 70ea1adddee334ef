// The C types in which a tqs_buffer holds its samples, and their reading as floats of full scale
// 1. Writing takes a rounding that each writer chooses, so it stays with the writers.
#pragma once

#include <cstdint>

#include "common/q31.h"
#include "zepdec/dsp/types.h"

namespace tqs {

// Calls body(Sample{}) with the type of one sample of `data_type`. Returns false, and calls
// nothing, for a type that holds no samples.
template <class Body>
bool visit_sample_type(uint32_t data_type, Body&& body)
{
    switch (data_type) {
        case TQS_DATA_NATIVE:
        case TQS_DATA_FLOAT: body(float{}); return true;
        case TQS_DATA_INT16: body(int16_t{}); return true;
        case TQS_DATA_INT32: body(int32_t{}); return true;
        case TQS_DATA_INT64: body(int64_t{}); return true;
        case TQS_DATA_DOUBLE: body(double{}); return true;
        default: return false;
    }
}

inline float sample_to_float(float sample)
{
    return sample;
}

// Q15.
inline float sample_to_float(int16_t sample)
{
    return static_cast<float>(sample) * 0x1p-15f;
}

inline float sample_to_float(int32_t sample)
{
    return zep::from_q31(sample);
}

// Only the low half counts.
inline float sample_to_float(int64_t sample)
{
    return zep::from_q31(static_cast<int32_t>(sample));
}

inline float sample_to_float(double sample)
{
    return static_cast<float>(sample);
}

}  // namespace tqs
