// The vector codebooks of the adaptive hybrid transform.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "decoder/core/frame/format.h"

namespace omc {

// The DCT, in Q15, of one bin's mantissas over the six blocks.
using AhtVector = std::array<int16_t, kMaxBlocks>;

// By AHT bap; bap 0 has none.
extern const std::array<std::span<const AhtVector>, 8> zep_omc_int_vq_tables;

}  // namespace omc
