// The form in which metadata leaves the decoder: a container body without emdf_protection(), zeros
// up to a byte boundary, and a 32-byte protection field.
#pragma once

#include <cstdint>
#include <span>

#include "decoder/metadata/container/arena.h"
#include "decoder/metadata/framework/instance.h"

namespace omc {

// `size` receives the bytes written.
PymResult zep_omc_int_pym_pack_md_set(const pym_handle& writer, const pym_md_set& set,
                                      std::span<uint8_t> buffer, uint64_t& size);

// The set lies at the start of the memory.
PymResult zep_omc_int_pym_unpack_md_set(std::span<const uint8_t> form, pym_md_mem& memory);

// Copies the form with only the payloads whose ids are listed. `size` includes the protection
// field, which is left as it is for a later digest.
PymResult zep_omc_int_pym_filter_payload_id(std::span<const uint64_t> ids,
                                            std::span<const uint8_t> form,
                                            std::span<uint8_t> buffer, uint64_t& size);

}  // namespace omc
