// Makes three further ambience signals out of two, by delays that differ from bin to bin.
#pragma once

#include "postproc/spatial/upmix/pair/bin_major.h"
#include "postproc/spatial/upmix/surround/matrix_set.h"

namespace nuv {

using AmbienceSignals = std::array<BinMajor, kMaxAmbienceSignals>;

class AmbienceDecorrelator {
public:
    // The sum of every bin's longest delay, and room for the present block.
    static constexpr size_t kStoreLength = 791 + size_t{kHybridBands} * kSlotsPerBlock;

    // Fills the decorrelated signals from the two extracted ones. Each is the sum of the two at
    // different delays, and so has twice their power.
    void process(AmbienceSignals& signals);

private:
    // One delay line per bin, end to end, each with its oldest slot first.
    using Store = std::array<tqs_cplx, kStoreLength>;
    std::array<Store, kExtractedSignals> stores_{};
};

}  // namespace nuv
