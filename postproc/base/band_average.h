// The sliding mean of the last few blocks, per analysis band.
#pragma once

#include <span>

#include "postproc/base/band_levels.h"

namespace nuv {

// The owner gives it a cleared history with one row per block of the window, and the weight of a
// row, normally 1 / rows.
struct nuv_tvox_band_average {
    std::span<BandValues> history;
    float weight = 0;

    unsigned position = 0;
    PerBand<double> lap_sums{};  // of the rows written since position 0
    PerBand<double> running_means{};
    BandValues means{};
};

// Adds one block and returns the new means.
const BandValues& NUV_TVOX_PVT_band_energy_average(nuv_tvox_band_average& average,
                                                   const BandValues& input);

}  // namespace nuv
