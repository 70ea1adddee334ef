/*
 * Replaces output channels with weighted sums of input channels, skipping zero gains. A dense gain
 * table is first reduced to short lists of terms, which then run either over the whole block in
 * place or over one slot into a separate vector. Both paths end in the same register loop. The
 * in-place path works through the block in short stretches, so its scratch memory has a fixed
 * size.
 */
#include "postproc/base/routing/sparse_matrix.h"

#include <algorithm>

#include "dsp/simd.h"

namespace nuv {
namespace {

// Sums `Floats` values of the row's inputs, from `offset` on, in registers.
template <size_t Floats>
ZEP_INLINE void sum_row(float* out, const nuv_tvox_band_buffer& bands,
                        const nuv_tvox_sparse_row& row, size_t offset)
{
    // `Floats` has to be a multiple of the lane count, or the division would drop the last values.
    constexpr size_t kVectors = Floats / simd::kLanes;
    // Starting from zero means that a row without terms writes silence.
    simd::f32v sums[kVectors] = {};
    for (unsigned term = 0; term < row.count; ++term) {
        const float* in = bands.floats(row.terms[term].input) + offset;
        const simd::f32v gain = simd::splat(row.terms[term].gain);
        for (size_t i = 0; i < kVectors; ++i) {
            sums[i] = simd::mul_add(simd::load(in + i * simd::kLanes), gain, sums[i]);
        }
    }
    for (size_t i = 0; i < kVectors; ++i) simd::store(out + i * simd::kLanes, sums[i]);
}

// Slots are multiples of four complex values long.
constexpr size_t kSlotGrain = 8;
// Every slot is a multiple of 8 floats, so a whole channel divides evenly by this and mix_rows
// needs no remainder loop.
constexpr size_t kChannelGrain = kSlotsPerBlock * kSlotGrain;

}  // namespace

nuv_tvox_sparse_matrix NUV_TVOX_PVT_sparse_matrix_build(unsigned inputs, unsigned outputs,
                                                        const float* dense)
{
    nuv_tvox_sparse_matrix matrix{outputs};
    for (unsigned output = 0; output < outputs; ++output) {
        nuv_tvox_sparse_row& row = matrix.rows[output];
        row.output = output;
        for (unsigned input = 0; input < inputs; ++input) {
            // With 6 inputs, output 1 and input 2 read dense[8].
            const float gain = dense[output * inputs + input];
            if (gain != 0) row.terms[row.count++] = {input, gain};
        }
    }
    return matrix;
}

ChannelMask NUV_TVOX_PVT_sparse_matrix_apply(nuv_tvox_band_buffer& bands,
                                             const nuv_tvox_sparse_matrix& matrix)
{
    const std::span<const nuv_tvox_sparse_row> rows(matrix.rows.data(), matrix.outputs);
    mix_rows(bands, rows);
    bands.channel_count = matrix.outputs;

    ChannelMask silent = 0;
    for (const nuv_tvox_sparse_row& row : rows) {
        // mix_rows has already written zeros to this output, so the bit agrees with the data.
        if (row.count == 0) silent |= channel_bit(row.output);
    }
    return silent;
}

bool NUV_TVOX_PVT_sparse_matrix_row_apply(tqs_cplx* out, const nuv_tvox_band_buffer& bands,
                                          const nuv_tvox_sparse_row& row, unsigned slot)
{
    // A complex value is two floats: with a stride of 64, slot 3 starts at float 384.
    const size_t slot_floats = size_t{2} * bands.slot_stride;
    for (size_t i = 0; i < slot_floats; i += kSlotGrain) {
        sum_row<kSlotGrain>(tqs::floats(out) + i, bands, row, slot * slot_floats + i);
    }
    return row.count == 0;
}

void mix_rows(const nuv_tvox_band_buffer& bands, std::span<const nuv_tvox_sparse_row> rows)
{
    // A short stretch of every output is finished before any is stored, which makes it safe in
    // place without a copy of the block.
    alignas(zep::kBufferAlignment) float mixed[kMaxChannels][kChannelGrain];
    const size_t length = bands.floats_per_channel();
    for (size_t offset = 0; offset < length; offset += kChannelGrain) {
        for (size_t i = 0; i < rows.size(); ++i) {
            sum_row<kChannelGrain>(mixed[i], bands, rows[i], offset);
        }
        for (size_t i = 0; i < rows.size(); ++i) {
            std::memcpy(bands.floats(rows[i].output) + offset, mixed[i], sizeof mixed[i]);
        }
    }
}

}  // namespace nuv
