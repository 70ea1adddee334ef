// Raises quiet surround channels ahead of a virtualizer, which would otherwise bury them.
#pragma once

#include "postproc/base/block.h"
#include "postproc/leveling/bands/band_vector.h"

namespace nuv {

struct SurroundBoost {
    float level = kSilenceLevel;  // of the surround group, weighted by hearing
    BandVector band_levels = kSilenceLevel;
};

bool boosts_surrounds(const Block& block);

// `leveler_gain` is what the volume leveler is going to add to the levels.
void boost_surrounds(SurroundBoost& state, Block& block, GroupLevels& groups, float leveler_gain);

}  // namespace nuv
