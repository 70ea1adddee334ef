// Reads an object audio metadata payload (ETSI TS 103 420, EMDF payload id 11) into a record.
#pragma once

#include <cstddef>
#include <cstdint>

#include "decoder/objects/bits/bit_buffer.h"
#include "decoder/objects/oamd/record.h"

namespace omc {

// Returns kOamdOk, or kOamdFailed and a reset record when the payload is malformed, cut short or
// beyond the record's limits.
uint32_t zep_omc_int_oamdi_from_bitstream(oamdi_ctx& record, size_t size, const uint8_t* data);

// Reads no more than the version, which need not be a supported one.
uint32_t zep_omc_int_oamdi_get_oamd_ver_from_bitstream(const uint8_t* data, size_t size,
                                                       uint32_t& version);

// One element. The last of a payload is not held to the size that it declares.
uint32_t zep_omc_int_oamdi_oa_element_md_read(tqs_bitbuf& bits, oamdi_ctx& record,
                                              bool alternate_data_present, uint32_t object_count,
                                              bool is_last);

}  // namespace omc
