// Reads the body of an EMDF container, from emdf_version on.
#pragma once

#include <cstdint>

#include "decoder/metadata/container/arena.h"
#include "decoder/metadata/container/bit_stream.h"
#include "decoder/metadata/container/md_set.h"

namespace omc {

// A received emdf_protection() element. The caller gives each pointer 16 bytes.
struct pym_protection {
    uint32_t primary_length = 0;
    uint8_t* primary = nullptr;
    uint32_t secondary_length = 0;
    uint8_t* secondary = nullptr;
    uint8_t padding = 0;  // the bits between the element and the next byte boundary
};

// emdf_version and key_id.
PymResult zep_omc_int_pym_parse_frame_config(pym_brw& stream, ContainerConfig& config);

PymResult zep_omc_int_pym_parse_payload_id(pym_brw& stream, uint64_t& id);

// All that follows the id. The bytes are stored in the arena or, without one, skipped.
PymResult zep_omc_int_pym_parse_payload(pym_brw& stream, uint64_t id, pym_arena* arena,
                                        uint64_t spare_bytes, pym_payload& payload);

// The next id and its payload, skipping the bytes. At the end of the list the id is kPayloadIdEnd.
PymResult skim_payload(pym_brw& stream, pym_payload& payload);

// The whole body. With a protection record it also takes the protection bits out of the container
// and leaves zeros there, as the sender had when it hashed them; the stream then stands on the
// first of them, ready for restore_protection_bits().
PymResult zep_omc_int_pym_parse_bitstream(pym_brw& stream, pym_arena& arena,
                                          const pym_md_mem& memory, pym_protection* protection,
                                          pym_md_set& set);

void restore_protection_bits(pym_brw stream, const pym_protection& protection);

}  // namespace omc
