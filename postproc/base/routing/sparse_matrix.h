// Mixing the channels of a band buffer in place with a matrix that is mostly zeros.
#pragma once

#include <initializer_list>
#include <span>

#include "postproc/base/band_buffer.h"

namespace nuv {

struct MixTerm {
    unsigned input;
    float gain;
};

// One output channel as a sum of input channels, added in the order given.
struct nuv_tvox_sparse_row {
    unsigned output = 0;
    unsigned count = 0;
    PerChannel<MixTerm> terms{};
};

constexpr nuv_tvox_sparse_row sparse_row(unsigned output, std::initializer_list<MixTerm> terms)
{
    nuv_tvox_sparse_row row{output};
    for (const MixTerm& term : terms) row.terms[row.count++] = term;
    return row;
}

struct nuv_tvox_sparse_matrix {
    unsigned outputs = 0;
    PerChannel<nuv_tvox_sparse_row> rows{};
};

// Keeps the non-zero entries of `dense`, which has `outputs` rows of `inputs` values.
nuv_tvox_sparse_matrix NUV_TVOX_PVT_sparse_matrix_build(unsigned inputs, unsigned outputs,
                                                        const float* dense);

// Leaves the buffer with the matrix's outputs, and returns those that no input reaches.
ChannelMask NUV_TVOX_PVT_sparse_matrix_apply(nuv_tvox_band_buffer& bands,
                                             const nuv_tvox_sparse_matrix& matrix);

// One slot of one row, into a vector of slot_stride values. Returns whether the row is empty.
bool NUV_TVOX_PVT_sparse_matrix_row_apply(tqs_cplx* out, const nuv_tvox_band_buffer& bands,
                                          const nuv_tvox_sparse_row& row, unsigned slot);

// Writes the rows' outputs, every one from the channels as they were before the call. The other
// channels and the channel count stay.
void mix_rows(const nuv_tvox_band_buffer& bands, std::span<const nuv_tvox_sparse_row> rows);

}  // namespace nuv
