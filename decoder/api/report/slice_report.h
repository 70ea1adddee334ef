// The metadata that goes out with a decoded time slice.
#pragma once

#include "decoder/api/state/instance.h"

namespace omc {

// Fills the caller's downmix, mixing and loudness records.
void zep_omc_int_derive_process_mdat(const omc_ctx& instance, omc_out_params& out,
                                     bool assoc_ready);

// Packs each extractor's payloads for its output, and carries late ones over to the next slice.
void zep_omc_int_process_pymora_data(omc_ctx& instance, omc_out_params& out, bool assoc_ready);

// `program` is a zepi_omc_program, else the result is ERR_UNAVAILABLE. What describes the payload
// of this slice is written only when `full`.
int32_t zep_omc_int_get_intloud_mdat(const omc_ctx& instance, int program,
                                     omc_loudness_mdat& record, bool full);

}  // namespace omc
