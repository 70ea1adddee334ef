// Mixes a bed channel into a layout that lacks its speaker, at the levels that the program gives.
// The gains must be zero on entry.
#pragma once

#include <cstdint>
#include <span>

#include "decoder/objects/render/beds/bed_layout.h"

namespace omc {

// Any channel, to its own speaker where there is one.
void fold_bed_channel(const bed_mixer_ctx& mixer, uint32_t channel, oamd_bed_mask bed_mask,
                      const BedMixGains& mix, std::span<float> gains);

// The top front, top side and top back channel of one side.
void zep_omc_int_bed_mixer_pair_gains_get2(const bed_mixer_ctx& mixer, const BedMixGains& mix,
                                           std::span<float> gains, Side side);
void zep_omc_int_bed_mixer_height_fallback_gains(const bed_mixer_ctx& mixer, const BedMixGains& mix,
                                                 std::span<float> gains, Side side);
void zep_omc_int_bed_mixer_pair_gains_get(const bed_mixer_ctx& mixer, const BedMixGains& mix,
                                          std::span<float> gains, Side side);

}  // namespace omc
