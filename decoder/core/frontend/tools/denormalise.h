// From exponents and mantissas to transform coefficients, clipped to [-1, 1].
#pragma once

#include <cstdint>

#include "decoder/core/frontend/records/channel_block.h"

namespace omc {

// Both write the bins of the range and clear those from its end up to kBlockBins.

// Applies the DRC gain, and updates the gain range in effect for it.
void zep_omc_int_exmd_denorm(BinRange bins, const int16_t* exponents, const float* mantissas,
                             ChannelGain& gain, float* coefficients);

void zep_omc_int_exmd_denorm_no_applygain(BinRange bins, const int16_t* exponents,
                                          const float* mantissas, float* coefficients);

}  // namespace omc
