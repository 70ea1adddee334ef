// Writes the elements of an EMDF container body. Each returns the first failure of its writes.
#pragma once

#include <cstdint>

#include "decoder/metadata/container/bit_sink.h"
#include "decoder/metadata/container/md_set.h"

namespace omc {

// emdf_version and key_id.
PymResult zep_omc_int_pym_write_frame_config(const ContainerConfig& config, BitSink& out);

// From the id to the last byte.
PymResult zep_omc_int_pym_write_payload(const pym_payload& payload, BitSink& out);

PymResult write_end_of_payloads(BitSink& out);

PymResult zep_omc_int_pym_write_variable_bits(uint64_t value, unsigned group_bits, BitSink& out);

// The sizes of these elements, in bits.
uint64_t frame_config_size(const ContainerConfig& config);
uint64_t zep_omc_int_pym_get_payload_size(const pym_payload& payload);
uint64_t zep_omc_int_pym_variable_bits_size(uint64_t value, unsigned group_bits);

}  // namespace omc
