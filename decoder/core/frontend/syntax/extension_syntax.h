// The spectral extension fields of an E-AC-3 block.
#pragma once

#include "decoder/core/frontend/syntax/block_reader.h"

namespace omc {

// The strategy and the coordinates.
int zep_omc_int_unpspxstr(const BlockReader& in, PerFullChannel<bool>& firstspxcos);

}  // namespace omc
