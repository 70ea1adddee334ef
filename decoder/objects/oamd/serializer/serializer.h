// Writes a record as an object audio metadata payload (ETSI TS 103 420).
//
// A record cannot be written when it has no objects, when an element has no info blocks, or when a
// value has no code, such as a sample offset above 31 or a ramp above 2048 samples.
#pragma once

#include <cstddef>
#include <cstdint>

#include "decoder/objects/oamd/record.h"
#include "decoder/objects/oamd/serializer/field_writer.h"

namespace omc {

struct OamdWriteOptions {
    bool extended_precision = false;  // also code what positions have beyond whole steps
};

// In bytes; 0 when the record cannot be written.
size_t zep_omc_int_oamdi_get_bitstream_size(const oamdi_ctx& record,
                                            const OamdWriteOptions& options);

// Enough bytes for any record within these limits.
size_t zep_omc_int_oamdi_get_max_bitstream_size(const oamdi_init_info& limits);

// Returns the bytes written; the rest of the buffer is zero. When the record cannot be written or
// does not fit, that is all of it.
size_t zep_omc_int_oamdi_to_bitstream(const oamdi_ctx& record, const OamdWriteOptions& options,
                                      size_t size, uint8_t* buffer);

// Returns kOamdOk or kOamdFailed.
uint32_t zep_omc_int_oamdi_payload_write(oamd::FieldWriter& out, const oamdi_ctx& record,
                                         const OamdWriteOptions& options);

}  // namespace omc
