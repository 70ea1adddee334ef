// Writes a block into the caller's buffer in its sample type.
#pragma once

#include <cstddef>

#include "postproc/core/output/pcm_block.h"
#include "zepdec/dsp/types.h"

namespace nuv {

// Writes the channels that both sides have, from sample `first` of `out` on. The integer types
// saturate; a type that is not PCM is left alone.
void write_samples(const tqs_buffer& out, size_t first, const nuv_tvox_pcm_block& pcm);

}  // namespace nuv
