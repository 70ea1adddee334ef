// Measures the level of groups of channels in each analysis band.
#pragma once

#include "postproc/base/band_buffer.h"
#include "postproc/base/band_levels.h"
#include "postproc/base/rate_config.h"

namespace nuv {

// Fills the levels of `group_count` groups, as `groups.group_of` assigns the channels, and clears
// their gains. Levels are relative to `reference` and lie in -130..30 dB; a group without channels
// and a band that the rate does not have are silent.
void NUV_TVOX_PVT_group_band_levels(const nuv_tvox_band_buffer& bands, const RateConfig& rate,
                                    unsigned group_count, float reference, GroupLevels& groups);

}  // namespace nuv
