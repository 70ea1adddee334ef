// Reads the caller's PCM in any of its sample types.
#pragma once

#include <cstddef>
#include <span>

#include "zepdec/dsp/types.h"

namespace nuv {

// Fills `out` from sample `first` of one channel on. A type that is not PCM reads as silence.
void read_samples(std::span<float> out, const tqs_buffer& in, unsigned channel, size_t first);

}  // namespace nuv
