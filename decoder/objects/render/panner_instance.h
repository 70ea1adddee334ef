// The bed mixer, object panner and ISF decoder of one layout, and the choice between them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "decoder/objects/render/beds/bed_mixer.h"
#include "decoder/objects/render/beds/isf_decoder.h"
#include "decoder/objects/render/panner/object_panner.h"

namespace omc {

struct omg_panner_instance {
    bed_mixer_ctx* bed_mixer = nullptr;
    obj_render_ctx* object_panner = nullptr;
    IsfDecoder* isf_decoder = nullptr;
    speaker_config layout;
    uint32_t speaker_count = 0;
    TrimClass trim_class;
};

// An instance plays on `layout` and is trimmed like `trim_layout`.
size_t panner_instance_memory(const speaker_config& layout, bool with_size);
omg_panner_instance* zep_omc_int_omg_panner_instance_init(const speaker_config& layout,
                                                          const speaker_config& trim_layout,
                                                          bool with_size, void* memory);

// Hands the panners the trim that the program asks of this layout.
void zep_omc_int_omg_panner_program_metadata_set(omg_panner_instance& instance,
                                                 const oari_prog_input& program);

// Writes a gain per speaker and returns their norm.
float zep_omc_int_omg_object_gains_get(omg_panner_instance& instance, const oari_obj_input& object,
                                       const oari_prog_input& program, bool program_changed,
                                       std::span<float> gains, void* scratch);

}  // namespace omc
