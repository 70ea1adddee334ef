// Turns the gains that the levelling stages have gathered into sound.
#pragma once

#include "postproc/base/band_buffer.h"
#include "postproc/base/band_levels.h"
#include "postproc/base/rate_config.h"

namespace nuv {

// Where a band's loudest level exceeds `limit`, lowers that band's gain in every group by the
// excess; then adds `offset` to all gains and scales each channel by those of its group. The
// scaled values are clipped to -1..1. `groups.gains` is left as it was applied.
void NUV_TVOX_PVT_band_gains_apply(GroupLevels& groups, const RateConfig& rate,
                                   const nuv_tvox_band_buffer& bands, float offset, float limit);

// The same on a whole block. Its upper bands take the gain of the top analysis band, unclipped.
void apply_band_gains(GroupLevels& groups, const RateConfig& rate,
                      const nuv_tvox_block_record& block, float offset, float limit);

}  // namespace nuv
