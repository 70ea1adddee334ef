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

// `last_leveler_gain` is the broadband gain that the volume leveler gave the last
// block.
void boost_surrounds(SurroundBoost& state, Block& block, GroupLevels& groups,
                     float last_leveler_gain);

}  // namespace nuv
