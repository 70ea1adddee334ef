// Cuts a byte stream into frames and registers them in the time slice of its input.
#pragma once

#include <cstdint>
#include <span>

#include "decoder/api/input/time_slice.h"

namespace omc {

// Takes bytes off the front of `bytes` until they run out, the slice ends or a header is refused.
// `tsid` is collecting; a slice that ends is validated against `reference`. The result is that of
// zepi_omc_addbytes.
int32_t collect_frames(tsid_ctx& tsid, const omc_frame_desc& reference,
                       std::span<const uint8_t>& bytes);

}  // namespace omc
