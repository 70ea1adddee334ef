// The gains with which the surround decoder places the direct part of a band on its speakers.
#pragma once

#include "postproc/spatial/upmix/surround/steering.h"

namespace nuv {

// From the two inputs to one row, ahead of the row's phase shift.
struct DirectGains {
    float left = 0;
    float right = 0;
};

using DirectPanning = std::array<DirectGains, kMaxSurroundRows>;

// All rows but the two of the region get nothing.
DirectPanning pan_direct(const PanRegion& region, DirectShare share);

// Moves a part of the centre to left and right, at constant power. With full ambience the bass is
// moved even when `is_enabled` is false.
void spread_centre(DirectPanning& rows, const nuv_tvox_sd_spread& spread, unsigned band,
                   bool full_ambience, bool is_enabled);

}  // namespace nuv
