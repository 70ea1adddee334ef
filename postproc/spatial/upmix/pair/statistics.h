// The powers and the cross power of a channel pair in one band, from which both upmixers steer.
#pragma once

#include "postproc/base/follower.h"
#include "postproc/spatial/upmix/pair/bin_major.h"

namespace nuv {

// For a single source, (in_phase, difference, quadrature) is a vector of length `sum`; the less
// coherent the pair, the shorter it is.
struct PairStatistics {
    float sum = 0;         // |L|^2 + |R|^2
    float difference = 0;  // |L|^2 - |R|^2
    float in_phase = 0;    // 2 Re(L R*)
    float quadrature = 0;  // 2 Im(L R*)

    void follow(const PairStatistics& block, OnePole pole)
    {
        sum = pole.step(sum, block.sum);
        difference = pole.step(difference, block.difference);
        in_phase = pole.step(in_phase, block.in_phase);
        quadrature = pole.step(quadrature, block.quadrature);
    }
};

// Summed over the bins and the slots of a block.
PairStatistics measure_pair(const BinMajorPair& pair, BinRange bins);

// Per block, with time constants from 99 ms in the lowest band to 23 ms in the highest.
const PerBand<OnePole>& statistics_smoothing(const RateConfig& rate);

}  // namespace nuv
