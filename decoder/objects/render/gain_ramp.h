// Moves the speaker gains of all objects to their targets in equal steps, one per block.
#pragma once

#include <cstddef>
#include <cstdint>

#include "decoder/objects/render/base/gain_matrix.h"

namespace omc {

// The matrices have a row per object and a column per speaker.
struct ramp_gain_ctx {
    fboar_gain_matrix current;
    fboar_gain_matrix target;
    fboar_gain_matrix step;
    uint32_t block_size = 0;   // samples
    uint32_t blocks_left = 0;  // until the targets are reached
};

size_t zep_omc_int_ramp_gain_query_mem(uint32_t objects, uint32_t speakers);
// The targets are zero, and the ramp to them is over.
ramp_gain_ctx* zep_omc_int_ramp_gain_init(uint32_t objects, uint32_t speakers, uint32_t block_size,
                                          void* memory, float start_gain);

// Where one object's gains stand; for use before new targets are set.
void zep_omc_int_ramp_gain_starting_gain_set(uint32_t object, ramp_gain_ctx& ramp, float gain);

// Starts the ramps of all objects anew, from where they are. The length is rounded up to blocks.
void zep_omc_int_ramp_gain_targets_set(const fboar_gain_matrix& targets, uint32_t ramp_samples,
                                       ramp_gain_ctx& ramp);

// Advances the objects that `out` has rows for, and writes the gains that they reach.
void zep_omc_int_ramp_gain_process(ramp_gain_ctx& ramp, const fboar_gain_matrix& out,
                                   uint32_t blocks);

}  // namespace omc
