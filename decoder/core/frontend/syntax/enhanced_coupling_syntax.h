// The enhanced coupling fields of an E-AC-3 block.
#pragma once

#include "decoder/core/frontend/syntax/block_reader.h"

namespace omc {

// The range and the band structure, which come with a new coupling strategy.
int read_enhanced_coupling_bands(const BlockReader& in);

// The amplitudes, angles and chaos values of the coupled channels.
int read_enhanced_coupling_parameters(BlockReader& in, PerFullChannel<bool>& firstcplcos);

}  // namespace omc
