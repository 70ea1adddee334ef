// Cuts a byte stream into frames and registers them in the time slice of its input.
#pragma once

#include <cstdint>
#include <span>

#include "decoder/api/input/time_slice.h"

namespace omc {

// Takes bytes off the front of `bytes` until they run out, the slice ends or a header is refused.
// `tsid` is collecting; a slice that ends is validated against the first frame of `main_input`
// (input 0, which may be `tsid` itself), whose quick-access copies give way when the shared frame
// buffers run out. The result is that of zepi_omc_addbytes.
int32_t collect_frames(tsid_ctx& tsid, tsid_ctx& main_input, std::span<const uint8_t>& bytes);

// At the end of the stream, the frame that the input is gathering never completes: its header
// claimed more than the rest of the stream. It is checked as a damaged frame, and the bytes that
// it claimed are searched again for the frames that they hold, until the slice ends or they run
// out. A frame found inside a damaged one counts only if it is sound.
void collect_unfinished_frame(tsid_ctx& tsid, tsid_ctx& main_input);

}  // namespace omc
