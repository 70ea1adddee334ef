// The content of each kind of element, in the shortest form that the syntax has for it.
#pragma once

#include "decoder/objects/oamd/record.h"
#include "decoder/objects/oamd/serializer/field_writer.h"

namespace omc::oamd {

// What the extension element has to carry for a record.
struct Extensions {
    bool divergence = false;
    bool fine_positions = false;
};

Extensions find_extensions(const oamdi_ctx& record, bool extended_precision);

void write_object_element(FieldWriter& out, const oamdi_ctx& record);
void write_extension_element(FieldWriter& out, const oamdi_ctx& record, Extensions extensions);
void write_trim_element(FieldWriter& out, const oamdi_ctx& record);
void write_headphone_element(FieldWriter& out, const oamdi_ctx& record);
void write_description_element(FieldWriter& out, const oamdi_ctx& record);
void write_bed_element(FieldWriter& out, const oamdi_ctx& record);

inline void write_block_count(FieldWriter& out, const oamdi_ctx& record)
{
    out.put(record.timing.block_count - 1, 3);
}

}  // namespace omc::oamd
