// Turns metadata updates into gain ramps, panning only the objects that an update has changed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "decoder/objects/render/gain_generator.h"
#include "decoder/objects/render/gain_ramp.h"

namespace omc {

struct oarq_init_info {
    fboar_output_mask mask = 0;
    uint32_t max_objects = 0;
};

struct oarq_ctx {
    omg_ctx* generator = nullptr;
    ramp_gain_ctx* ramp = nullptr;
    // As of the previous update.
    size_t object_count = 0;
    oari_prog_input program;
    oari_obj_input* objects = nullptr;
    // The generator learns of a new program only along with an active object.
    bool program_is_pending = false;
};

size_t zep_omc_int_oarq_query_memory(const oarq_init_info& info);
size_t zep_omc_int_oarq_query_scratch(const oarq_init_info& info);
oarq_ctx* zep_omc_int_oarq_init(const oarq_init_info& info, uint32_t block_size, void* memory);

// Advances by `blocks` and writes the gains reached, a row per object and a column per speaker.
// The records and the ramp length count only with `update`. A new object fades in from silence.
void zep_omc_int_oarq_process(oarq_ctx& queue, std::span<const oari_obj_input> objects,
                              const oari_prog_input& program, uint32_t ramp_samples,
                              uint32_t blocks, bool update, const fboar_gain_matrix& gains,
                              void* scratch);

}  // namespace omc
