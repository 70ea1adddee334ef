// One channel of a block with the four slots of each hybrid band side by side.
//
// The upmixers change their gains from one narrow band to the next but not within a block. In this
// order every band is a run of whole vectors under one gain.
#pragma once

#include <array>

#include "dsp/simd.h"
#include "postproc/base/band_buffer.h"
#include "postproc/base/rate_config.h"

namespace nuv {

inline constexpr size_t kFloatsPerBin = size_t{2} * kSlotsPerBlock;
static_assert(kFloatsPerBin % simd::kLanes == 0);

struct alignas(zep::kBufferAlignment) BinMajor {
    std::array<tqs_cplx, size_t{kHybridBands} * kSlotsPerBlock> values;

    tqs_cplx* bin(size_t index) { return &values[index * kSlotsPerBlock]; }
    const tqs_cplx* bin(size_t index) const { return &values[index * kSlotsPerBlock]; }

    // `offset` counts floats.
    simd::f32v load(size_t offset) const { return simd::load(tqs::floats(values.data()) + offset); }
    void store(size_t offset, simd::f32v vector)
    {
        simd::store(tqs::floats(values.data()) + offset, vector);
    }
};

struct BinMajorPair {
    BinMajor left;
    BinMajor right;
};

void gather_bins(BinMajor& to, const nuv_tvox_band_buffer& from, unsigned channel);
// Writes the whole channel, its padding included.
void scatter_bins(const nuv_tvox_band_buffer& to, unsigned channel, const BinMajor& from);

// The hybrid band that ends each analysis band, exclusive.
using BandEdges = PerBand<uint32_t>;

// The bins of one analysis band; possibly none.
struct BinRange {
    size_t begin;
    size_t end;

    BinRange(const BandEdges& edges, unsigned band)
        : begin(band == 0 ? 0 : edges[band - 1]), end(edges[band])
    {
    }

    // Calls body(offset) for every vector that the bins take up in a BinMajor.
    template <class Body>
    ZEP_INLINE void for_each_vector(Body body) const
    {
        const size_t last = end * kFloatsPerBin;
        for (size_t offset = begin * kFloatsPerBin; offset < last; offset += simd::kLanes) {
            body(offset);
        }
    }
};

// An upmixer has nothing to send to the LFE: it keeps the one that the buffer has, or adds silence.
void finish_upmix(nuv_tvox_band_buffer& bands, unsigned output_channels);

}  // namespace nuv
