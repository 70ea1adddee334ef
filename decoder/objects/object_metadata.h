// Ties a frame's object audio metadata to its JOC objects.
#pragma once

#include <cstdint>

#include "decoder/metadata/container/md_set.h"
#include "decoder/objects/joc/render_link.h"

namespace omc {

// Parses a payload and checks it against the `expected` number of object channels, which counts the
// LFE. Returns kOamdAccepted, and only then writes `lfe_position`; kOamdUnreadable, also for a null
// payload; or kOamdWrongObjectCount.
int32_t zep_omc_int_oamdi_parser(oamdi_ctx& record, const pym_payload* oamd, uint32_t expected,
                                 int32_t& lfe_position);

// The same for the objects of this frame. An accepted payload becomes the metadata in force; any
// other leaves that as it is.
int32_t take_metadata(jocd_render& render, const pym_payload& oamd);

}  // namespace omc
