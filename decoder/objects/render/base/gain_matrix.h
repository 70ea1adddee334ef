// A matrix of linear gains in memory that the record does not own.
#pragma once

#include <cstdint>
#include <span>

#include "common/carver.h"

namespace omc {

// The renderer hands out a row per speaker and a column per object; inside it is the other way.
struct fboar_gain_matrix {
    uint32_t row_count = 0;
    uint32_t column_count = 0;
    float** rows = nullptr;
    uint32_t row_capacity = 0;
    uint32_t column_capacity = 0;

    // Empty for a row without memory.
    std::span<float> row(uint32_t index) const
    {
        return {rows[index], rows[index] ? column_count : 0};
    }
};

// A matrix of zeros at its full capacity, with aligned rows. Works dry.
inline fboar_gain_matrix lay_out_gain_matrix(zep::Carver& memory, uint32_t rows, uint32_t columns)
{
    const size_t stride = zep::round_up(columns, zep::kBufferAlignment / sizeof(float));
    float** pointers = memory.reserve<float*>(rows, alignof(float*));
    float* gains = memory.buffer<float>(rows * stride);
    for (uint32_t i = 0; memory.live() && i < rows; ++i) pointers[i] = gains + i * stride;
    return {rows, columns, pointers, rows, columns};
}

}  // namespace omc
