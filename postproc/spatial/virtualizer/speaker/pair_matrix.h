// A symmetric 2 x 2 filter on a pair of channels, with one complex matrix per hybrid band.
#pragma once

#include "postproc/spatial/virtualizer/model/slot_vector.h"

namespace nuv {

// left = direct * left + cross * right, and the same mirrored.
struct PairMatrix {
    SlotVector direct;
    SlotVector cross;
};

// Filters the bins from `first` up to `end` of one slot, in place.
inline void apply_pair_matrix(const PairMatrix& matrix, tqs_cplx* left, tqs_cplx* right,
                              unsigned first, unsigned end)
{
    unsigned bin = first;
    for (; bin + kBinsPerVector <= end; bin += kBinsPerVector) {
        const BinGains direct(&matrix.direct[bin]);
        const BinGains cross(&matrix.cross[bin]);
        const simd::f32v from_left = simd::load(left + bin);
        const simd::f32v from_right = simd::load(right + bin);
        simd::store(left + bin, direct.times(from_left) + cross.times(from_right));
        simd::store(right + bin, direct.times(from_right) + cross.times(from_left));
    }
    for (; bin < end; ++bin) {
        const tqs_cplx from_left = left[bin];
        left[bin] = matrix.direct[bin] * from_left + matrix.cross[bin] * right[bin];
        right[bin] = matrix.direct[bin] * right[bin] + matrix.cross[bin] * from_left;
    }
}

}  // namespace nuv
