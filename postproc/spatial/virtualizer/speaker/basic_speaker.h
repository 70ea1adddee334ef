// The basic speaker virtualizer: each pair of the output layout is widened in place, for the mix
// matrix to send to the real loudspeakers.
#pragma once

#include "postproc/base/block.h"
#include "postproc/spatial/virtualizer/speaker/angle_grid.h"

namespace nuv {

class BasicSpeakerVirtualizer {
public:
    // Designs the filters that the default angles need.
    void init(const RateConfig& rate);
    // Keeps the filters.
    void reset();
    void process(Block& block);

private:
    enum Pair { kFront, kSurround, kRearSurround, kHeight, kRearHeight, kPairCount };

    std::array<nuv_tvox_angle_filter_grid, kPairCount> grids_;
};

}  // namespace nuv
