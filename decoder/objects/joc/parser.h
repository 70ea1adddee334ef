// Reads a JOC payload into the frame's side information.
#pragma once

#include <cstddef>
#include <cstdint>

#include "decoder/objects/joc/frame_info.h"

namespace omc {

struct joc_parser;

void zep_omc_int_parser_query_mem(size_t& static_size, size_t& scratch_size);
// The scratch keeps nothing between calls.
void zep_omc_int_parser_open(joc_parser*& handle, void* static_mem, void* scratch);
// The next frame counts as the first.
void zep_omc_int_parser_reset(joc_parser& parser);
void zep_omc_int_parser_close(joc_parser*& handle);

// The matrices that every parse writes to; all zero after open.
CoefficientStore& coefficient_store(joc_parser& parser);

// payload.data[0] is the bytes. An error leaves `info` with what was read before it.
FrameEvent zep_omc_int_parser_parse(joc_parser& parser, const tqs_buffer& payload, uint32_t bytes,
                                    joc_frame_info& info);

// The present flags of the frame's objects, and false beyond them.
void zep_omc_int_parser_get_object_present_flag(const joc_frame_info& info, ObjectFlags& flags);

}  // namespace omc
