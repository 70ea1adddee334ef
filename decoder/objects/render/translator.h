// Reads an OAMD record at one moment, into the renderer's own records. A position counts ticks
// after the record's time origin; before the first update every query leaves its outputs alone.
#pragma once

#include <cstdint>
#include <span>

#include "decoder/objects/oamd/record.h"
#include "decoder/objects/render/base/render_input.h"

namespace omc {

// Returns whether an update is in force, and where it started.
bool zep_omc_int_oamd_trans_last_update_sample(const oamdi_ctx& record, uint32_t position,
                                               uint32_t& start);

// Returns whether the ramp of the update in force still runs, or ends just here.
bool zep_omc_int_oamd_trans_get_ramp_length_remaining(const oamdi_ctx& record, uint32_t position,
                                                      uint32_t& remaining);

// Returns the number of objects written; 0 before the first update.
uint32_t zep_omc_int_oamd_trans_read_oamdi(const oamdi_ctx& record, uint32_t position,
                                           uint32_t& remaining_ramp, uint32_t& ramp_duration,
                                           oari_prog_input& program,
                                           std::span<oari_obj_input> objects);

inline void zep_omc_int_oamd_trans_output_init(oari_obj_input& object)
{
    object = {};
}

// Both return whether the records differ.
inline bool zep_omc_int_oamd_trans_output_compare(const oari_obj_input& a, const oari_obj_input& b)
{
    return a != b;
}

inline bool zep_omc_int_oamd_trans_program_output_compare(const oari_prog_input& a,
                                                          const oari_prog_input& b)
{
    return a != b;
}

}  // namespace omc
