#include "decoder/objects/oamd/parser/parser.h"

#include <algorithm>

#include "decoder/objects/oamd/parser/element_readers.h"

namespace omc {
namespace {

using namespace oamd;

oamd_bed_mask read_bed(FieldReader& in)
{
    const bool lfe_only = in.flag();
    if (lfe_only) return kBedLfe;
    const bool standard_assignment = in.flag();
    if (!standard_assignment) return in.read(kBedChannelCount);

    const uint32_t groups = in.read(kStandardBedGroups.size());
    oamd_bed_mask mask = 0;
    for (size_t i = 0; i < kStandardBedGroups.size(); ++i) {
        if ((groups >> i & 1) != 0) mask |= kStandardBedGroups[i];
    }
    return mask;
}

oamdi_prog_assign read_dynamic_program(FieldReader& in, uint32_t object_count)
{
    oamdi_prog_assign program;
    const bool has_lfe = in.flag();
    if (has_lfe) program.bed_masks[program.bed_count++] = kBedLfe;
    program.dynamic_object_count = static_cast<uint16_t>(object_count - program.bed_count);
    return program;
}

oamdi_prog_assign read_mixed_program(FieldReader& in)
{
    oamdi_prog_assign program;
    const uint32_t content = in.read(4);
    in.require(content != kHasReservedData);
    if (content & kHasBeds) {
        program.distribute_bed_channels = in.flag();
        const bool several_beds = in.flag();
        program.bed_count = static_cast<uint16_t>(several_beds ? in.read(3) + 2 : 1);
        for (uint32_t i = 0; i < program.bed_count; ++i) program.bed_masks[i] = read_bed(in);
    }
    if (content & kHasIsfBed) {
        program.isf_index = in.read(3) + 1;
        in.require(isf_channel_count(program) != 0);
    }
    if (content & kHasDynamicObjects) {
        program.dynamic_object_count = static_cast<uint16_t>(in.read(kObjectCountField) + 1);
    }
    if (content & kHasReservedData) in.skip_bytes(in.read(4) + 1);
    return program;
}

// The program assignment has the last word on the number of objects.
void read_program(FieldReader& in, oamdi_ctx& record)
{
    const uint32_t object_count = in.read(kObjectCountField) + 1;
    in.require(object_count <= record.limits.max_objects);
    const bool dynamic_only = in.flag();
    const oamdi_prog_assign program =
        dynamic_only ? read_dynamic_program(in, object_count) : read_mixed_program(in);
    if (in.ok()) in.check(zep_omc_int_oamdi_set_prog_assign(record, program));
}

void read_elements(FieldReader& in, oamdi_ctx& record)
{
    const bool alternate_data_present = in.flag();
    for (uint32_t left = in.read(kElementCountField); left > 0 && in.ok(); --left) {
        in.check(zep_omc_int_oamdi_oa_element_md_read(in.bits(), record, alternate_data_present,
                                                      record.object_count, left == 1));
    }
    const auto came_only_as_alternate = [](ElementFlags id) { return id.seen && !id.present; };
    in.require(record.elements[kObjectElement].present);
    in.require(std::ranges::none_of(record.elements, came_only_as_alternate));
}

void read_content(FieldReader& in, oamdi_ctx& record, uint32_t id, uint32_t object_count)
{
    switch (id) {
        case kObjectElement: return read_object_element(in, record, object_count);
        case kTrimElement: return read_trim_element(in, record, object_count);
        case kHeadphoneElement: return read_headphone_element(in, record, object_count);
        case kDescriptionElement: return read_description_element(in, record, object_count);
        case kExtensionElement: return read_extension_element(in, record, object_count);
        case kBedElement: return read_bed_element(in, record);
    }
}

void read_known_element(FieldReader& in, oamdi_ctx& record, uint32_t id,
                        bool alternate_data_present, uint32_t object_count)
{
    const bool is_alternate = alternate_data_present && in.read(4) != 0;
    in.skip(1);  // whether a reader that does not know the id may discard the element

    ElementFlags& flags = record.elements[id];
    flags.seen = true;
    if (is_alternate || flags.present) return;
    read_content(in, record, id, object_count);
    flags.present = in.ok();
}

}  // namespace

uint32_t zep_omc_int_oamdi_from_bitstream(oamdi_ctx& record, size_t size, const uint8_t* data)
{
    tqs_bitbuf bits;
    zep_omc_int_tqs_bitbuf_init(bits, data, uint64_t{size} * 8);
    FieldReader in(bits);

    zep_omc_int_oamdi_reset(record);
    in.require(in.read(kVersionField) == kSupportedVersion);
    read_program(in, record);
    read_elements(in, record);
    if (!in.ok()) zep_omc_int_oamdi_reset(record);
    return in.result();
}

uint32_t zep_omc_int_oamdi_get_oamd_ver_from_bitstream(const uint8_t* data, size_t size,
                                                       uint32_t& version)
{
    tqs_bitbuf bits;
    zep_omc_int_tqs_bitbuf_init(bits, data, uint64_t{size} * 8);
    FieldReader in(bits);
    const uint32_t found = in.read(kVersionField);
    if (in.ok()) version = found;
    return in.result();
}

uint32_t zep_omc_int_oamdi_oa_element_md_read(tqs_bitbuf& bits, oamdi_ctx& record,
                                              bool alternate_data_present, uint32_t object_count,
                                              bool is_last)
{
    FieldReader in(bits);
    const uint32_t id = in.read(4);
    const uint64_t size = in.read_variable(kElementSizeGroupBits, kElementSizeMaxGroups) + 1;
    const uint64_t end = zep_omc_int_tqs_bitbuf_get_abs_pos(bits) + size * 8;

    if (in.ok() && id >= kObjectElement && id < kElementIdEnd) {
        read_known_element(in, record, id, alternate_data_present, object_count);
        if (is_last) return in.result();
    }
    in.require(zep_omc_int_tqs_bitbuf_get_abs_pos(bits) <= end);
    in.check(zep_omc_int_tqs_bitbuf_set_abs_pos(bits, end));
    return in.result();
}

}  // namespace omc
