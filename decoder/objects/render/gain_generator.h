// The speaker gains of one object of any type, for one output layout.
//
// `gains` has an entry per speaker of the layout. `program_changed` must be set on the first call
// after the program record has changed. The result is the norm of the gains.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "decoder/objects/render/panner_instance.h"

namespace omc {

struct omg_ctx {
    omg_panner_instance* main = nullptr;
    // The layout with a rear pair added, where it has a single row of surrounds; else null.
    omg_panner_instance* warping = nullptr;
};

// Without `with_size`, extended objects are rendered as points.
size_t zep_omc_int_omg_query_memory(fboar_output_mask mask, bool with_size);
size_t zep_omc_int_omg_query_scratch(bool with_size);
omg_ctx* zep_omc_int_omg_init(fboar_output_mask mask, bool with_size, bool height_snap,
                              void* memory);

float zep_omc_int_omg_process(omg_ctx& generator, const oari_obj_input& object,
                              const oari_prog_input& program, bool program_changed,
                              std::span<float> gains, void* scratch);

// The cloud of an active extended object without its point; zeros for any other object.
// `program` may be null.
void zep_omc_int_omg_width_gains_get(omg_ctx& generator, const oari_obj_input& object,
                                     const oari_prog_input* program, bool program_changed,
                                     std::span<float> gains, void* scratch);

uint32_t zep_omc_int_omg_speaker_count_get(const omg_ctx& generator);
Position zep_omc_int_omg_speaker_position_get(const omg_ctx& generator, uint32_t channel);

}  // namespace omc
