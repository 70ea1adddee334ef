// Spreads a bed channel over the speakers around its own, for programs that ask for it.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "decoder/objects/render/beds/bed_layout.h"

namespace omc {

// The ceiling rows, front to back, that may take part in playing a height channel.
using HeightRows = std::array<bool, speaker::kLeftCeiling.size()>;

// Before normalisation.
float zep_omc_int_bed_distrib_gain_get(uint32_t channel, oamd_bed_mask bed_mask,
                                       uint32_t speaker_id);

HeightRows zep_omc_int_bed_mixer_height_avail_get(const speaker_config& layout,
                                                  oamd_bed_mask bed_mask, uint32_t channel);

// Writes gains of unit energy: over the given rows for a height channel, and without rows over all
// speakers. In that case the gains stay as they are when the layout has nothing to spread over.
void zep_omc_int_bed_distrib_process(uint32_t channel, oamd_bed_mask bed_mask,
                                     const bed_mixer_ctx& mixer, std::span<float> gains,
                                     const HeightRows* rows);

}  // namespace omc
