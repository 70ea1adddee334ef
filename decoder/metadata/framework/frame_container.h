// Containers as they travel in audio frames: a body that ends in emdf_protection().
#pragma once

#include <cstdint>
#include <span>

#include "decoder/metadata/container/arena.h"
#include "decoder/metadata/framework/body_writer.h"
#include "decoder/metadata/framework/protection.h"

namespace omc {

// Reads and authenticates a container; the set lies at the start of the memory. A container that
// fails the check leaves the memory cleared. The container is written to, and restored.
PymResult zep_omc_int_pym_get_md(const pym_handle& parser, const pym_byte_ranges& frame,
                                 std::span<uint8_t> container, ProtectionStatus& status,
                                 pym_md_mem& memory);

// Payload number `index` without its bytes, unauthenticated. It also reads the output form.
PymResult zep_omc_int_pym_get_payload_info(std::span<const uint8_t> container, uint64_t index,
                                           pym_payload& payload);

// Writes and signs a container for the given frame; `size` receives its bytes. The buffer must hold
// the budget's capacity. With an empty buffer or a capacity of 0 only the size is found.
PymResult zep_omc_int_pym_get_bitstream(const pym_handle& writer, const BitBudget& budget,
                                        const pym_md_set& set, const pym_byte_ranges& frame,
                                        std::span<uint8_t> buffer, uint64_t& size);

}  // namespace omc
