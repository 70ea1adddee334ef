/*
 * Moves a channel between the band buffer, where the bins of a slot lie side by side, and
 * BinMajor, where the slots of a bin do. Both directions use the same two-by-two transpose with
 * the strides exchanged, so scattering undoes gathering, and the odd last bin takes a scalar loop.
 * Once an upmixer has scattered its outputs, finish_upmix settles the LFE and the channel count.
 */
#include "postproc/spatial/upmix/pair/bin_major.h"

#include <algorithm>

namespace nuv {
namespace {

// All bins but the last are moved in squares of two bins by two slots.
constexpr unsigned kLastBin = kHybridBands - 1;
// With both counts even, the squares end exactly at the last bin and at the end of the block.
static_assert(kLastBin % 2 == 0 && kSlotsPerBlock % 2 == 0);

ZEP_INLINE void transpose_square(tqs_cplx* to, size_t to_stride, const tqs_cplx* from,
                                 size_t from_stride)
{
    // Each load holds two complex values. The first shuffle picks floats 0, 1, 4, 5, the leading
    // value of both rows, and the second picks 2, 3, 6, 7, the trailing ones.
    const auto first = simd::load<simd::f32x4>(from);
    const auto second = simd::load<simd::f32x4>(from + from_stride);
    simd::store(to, simd::shuffle(first, second, [](size_t i) { return i + i / 2 * 2; }));
    simd::store(to + to_stride,
                simd::shuffle(first, second, [](size_t i) { return i + i / 2 * 2 + 2; }));
}

}  // namespace

void gather_bins(BinMajor& to, const nuv_tvox_band_buffer& from, unsigned channel)
{
    const tqs_cplx* slots = from.channels[channel];
    for (size_t bin = 0; bin < kLastBin; bin += 2) {
        for (size_t slot = 0; slot < kSlotsPerBlock; slot += 2) {
            transpose_square(to.bin(bin) + slot, kSlotsPerBlock,
                             slots + slot * kHybridSlotStride + bin, kHybridSlotStride);
        }
    }
    for (unsigned slot = 0; slot < kSlotsPerBlock; ++slot) {
        to.bin(kLastBin)[slot] = from.slot(channel, slot)[kLastBin];
    }
}

void scatter_bins(const nuv_tvox_band_buffer& to, unsigned channel, const BinMajor& from)
{
    tqs_cplx* slots = to.channels[channel];
    for (size_t bin = 0; bin < kLastBin; bin += 2) {
        for (size_t slot = 0; slot < kSlotsPerBlock; slot += 2) {
            transpose_square(slots + slot * kHybridSlotStride + bin, kHybridSlotStride,
                             from.bin(bin) + slot, kSlotsPerBlock);
        }
    }
    for (unsigned slot = 0; slot < kSlotsPerBlock; ++slot) {
        tqs_cplx* bins = to.slot(channel, slot);
        bins[kLastBin] = from.bin(kLastBin)[slot];
        std::fill(bins + kHybridBands, bins + kHybridSlotStride, tqs_cplx{});
    }
}

void finish_upmix(nuv_tvox_band_buffer& bands, unsigned output_channels)
{
    // The old count tells whether the buffer had an LFE, so this test has to come before the count
    // is overwritten.
    if (bands.channel_count <= kLfe) clear_channel(bands, kLfe);
    bands.channel_count = output_channels;
}

}  // namespace nuv
