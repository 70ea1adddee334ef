// The object renderer: follows the object audio metadata through time, gives the gain of every
// object on every speaker of one layout, and mixes the objects' QMF slots by those gains.
//
// Per slot: zep_omc_int_fboar_process, then zep_omc_int_fboar_rendering if its audio is wanted.
// Nothing here fails or allocates; an instance is for one thread at a time.
#pragma once

#include <cstddef>
#include <cstdint>

#include "decoder/objects/oamd/record.h"
#include "decoder/objects/render/base/gain_matrix.h"
#include "decoder/objects/render/base/speaker_config.h"
#include "zepdec/dsp/types.h"

namespace omc {

// Gains change once per slot of this many samples.
inline constexpr uint32_t kRenderSlotSamples = 64;
// The time scale at which a tick of the metadata is one sample.
inline constexpr float kTickPerSampleScale = 0.5f;

struct fboar_ctx;
struct oamd_framer;

// `limits` are those of the records to come. Neither block needs alignment or clearing, and the
// scratch holds nothing between calls.
size_t zep_omc_int_fboar_query_memory(const oamdi_init_info& limits, fboar_output_mask mask);
size_t zep_omc_int_fboar_query_scratch(const oamdi_init_info& limits, fboar_output_mask mask);
// A tick of the metadata lasts 2 * time_scale samples.
fboar_ctx* zep_omc_int_fboar_init(const oamdi_init_info& limits, fboar_output_mask mask,
                                  void* memory, float time_scale);

// Advances by `slot_count` slots and writes the gains reached: a row per speaker and a column per
// object, of which there are none before the first update. `gains` must have room for them; see
// lay_out_gain_matrix and output_channel_count.
//
// `metadata`, unless null, is copied, and its time origin lies `offset` samples into this call.
void zep_omc_int_fboar_process(fboar_ctx& renderer, const oamdi_ctx* metadata, uint32_t slot_count,
                               uint32_t offset, fboar_gain_matrix& gains, void* scratch);

// outputs[speaker][slot] = the sum of gains[speaker][object] * objects[object][slot], each a vector
// of `bands` values. The outputs beyond the speakers, up to the row capacity, are zeroed. No output
// may be an object's slot.
void zep_omc_int_fboar_rendering(const tqs_cplx* const* const* objects,
                                 const fboar_gain_matrix& gains, tqs_cplx* const* const* outputs,
                                 uint32_t slot, uint32_t bands);

// The samples, at most `limit`, for which the gains keep their slope: whole slots, at least one.
// `tick_scale` is 0.25 / time_scale.
uint32_t zep_omc_int_fboar_get_next_endpoint(const oamd_framer& framer, uint32_t limit,
                                             float tick_scale, float time_scale);

}  // namespace omc
