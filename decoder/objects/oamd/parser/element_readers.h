// The content of each kind of element, for the first `object_count` objects of a record.
#pragma once

#include "decoder/objects/oamd/parser/field_reader.h"
#include "decoder/objects/oamd/record.h"

namespace omc {

// The one speaker that a height channel goes to on a layout with rear surrounds, and its level.
uint32_t zep_omc_int_oamdi_bed_render_info_read(tqs_bitbuf& bits, uint8_t& front, uint8_t& side,
                                                uint8_t& rear);

namespace oamd {

void read_object_element(FieldReader& in, oamdi_ctx& record, uint32_t object_count);
void read_trim_element(FieldReader& in, oamdi_ctx& record, uint32_t object_count);
void read_headphone_element(FieldReader& in, oamdi_ctx& record, uint32_t object_count);
void read_description_element(FieldReader& in, oamdi_ctx& record, uint32_t object_count);
void read_extension_element(FieldReader& in, oamdi_ctx& record, uint32_t object_count);
void read_bed_element(FieldReader& in, oamdi_ctx& record);

// Several elements give the number of info blocks, and they must agree.
inline uint16_t read_block_count(FieldReader& in, oamdi_ctx& record)
{
    const auto count = static_cast<uint16_t>(in.read(3) + 1);
    if (record.timing.block_count == 0) record.timing.block_count = count;
    in.require(count == record.timing.block_count && count <= record.limits.max_info_blocks);
    return in.ok() ? count : 0;
}

}  // namespace oamd
}  // namespace omc
