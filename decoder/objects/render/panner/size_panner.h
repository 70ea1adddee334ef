// Spreads an object that has an extent over the speakers of a region with size tables.
#pragma once

#include <cstddef>

#include "decoder/objects/render/panner/region.h"

namespace omc {

size_t zep_omc_int_size_panner_query_scratch();

// `gains` holds the point panner's on entry, and stays so for an object without extent. A small
// object keeps a share of them unless `width_only` is set. `size` is that of the metadata, 0..1.
void zep_omc_int_size_panner_get_gains(const Region& region, const Position& position,
                                       bool elevation, bool width_only, SpeakerGains& gains,
                                       void* scratch, float size);

}  // namespace omc
