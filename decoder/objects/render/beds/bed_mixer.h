// The speaker gains of one channel of a channel bed.
//
// `gains` has one entry per speaker of the layout, and `gain` is the object's Q12 gain read as Q15.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "decoder/objects/render/beds/bed_layout.h"

namespace omc {

size_t zep_omc_int_bed_mixer_query_memory();
bed_mixer_ctx* zep_omc_int_bed_mixer_init(const speaker_config& layout, void* memory);
bed_mixer_ctx& zep_omc_int_bed_mixer_program_set(bed_mixer_ctx& mixer, const ProgramTrim& trim);

// When the layout lacks the channel's speaker, the gains are zero and that speaker is returned for
// the caller to pan to. An LFE without its speaker is dropped.
std::optional<uint32_t> zep_omc_int_bed_mixer_gains_get(const bed_mixer_ctx& mixer,
                                                        uint32_t channel, std::span<float> gains,
                                                        bool trim_bypass, bool distribute,
                                                        oamd_bed_mask bed_mask, float gain);

// For a program with bed render information, whose levels take the place of panning and trim.
void zep_omc_int_bed_mixer_cbi_gains_get(const bed_mixer_ctx& mixer, uint32_t channel,
                                         std::span<float> gains, bool distribute,
                                         oamd_bed_mask bed_mask, const BedMixGains& mix,
                                         float gain);

}  // namespace omc
