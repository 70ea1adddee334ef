/*
 * Turns a record into payload bits: version, object count, program assignment, then the elements
 * that the record calls for, padded to whole bytes. The size query and the real write both run
 * zep_omc_int_oamdi_payload_write, once with a writer that only counts and once with one on a
 * buffer, so their sizes agree. Each element is likewise written twice, because its size stands
 * before its body. Failures stick in the FieldWriter, so the steps between do not check for them
 * and the result is read at the end.
 */
#include "decoder/objects/oamd/serializer/serializer.h"

#include <algorithm>

#include "decoder/objects/oamd/serializer/element_writers.h"

namespace omc {
namespace {

using namespace oamd;

struct ElementKind {
    ElementId id;
    bool may_discard;  // by a reader that does not know the id
};

// Counting and writing both walk this list, so a kind that is missing here is neither counted nor
// written.
constexpr std::array<ElementKind, 6> kElementOrder{{{kObjectElement, false},
                                                    {kExtensionElement, true},
                                                    {kTrimElement, false},
                                                    {kHeadphoneElement, true},
                                                    {kDescriptionElement, true},
                                                    {kBedElement, false}}};

// Tries the shortest form first: one bit for a bed of just the LFE, then ten group flags for a
// standard assignment, then the raw mask.
void write_bed(FieldWriter& out, oamd_bed_mask mask)
{
    if (out.flag(zep_omc_int_lfe_only_bed(mask))) return;
    if (!out.flag(zep_omc_int_oamdi_is_std_chan_assign(mask))) {
        return out.put(mask, kBedChannelCount);
    }
    // The highest group goes out first, so that group 0 ends up in the lowest bit. The decrement
    // inside the condition lets the unsigned index reach 0 without wrapping.
    for (size_t i = kStandardBedGroups.size(); i-- > 0;) {
        out.flag((mask & kStandardBedGroups[i]) != 0);
    }
}

void write_program(FieldWriter& out, const oamdi_prog_assign& program)
{
    if (out.flag(zep_omc_int_dyn_objs_prog_only(program))) {
        out.flag(program.bed_count != 0);  // which can only be the LFE
        return;
    }
    uint32_t content = 0;
    if (program.bed_count != 0) content |= kHasBeds;
    if (program.isf_index != 0) content |= kHasIsfBed;
    if (program.dynamic_object_count != 0) content |= kHasDynamicObjects;
    out.put(content, 4);

    if (content & kHasBeds) {
        out.flag(program.distribute_bed_channels);
        // One bed costs a single 0 bit. From two on, the count less 2 follows in three bits, so
        // nine beds are the most that fit.
        if (out.flag(program.bed_count >= 2)) out.put(program.bed_count - 2, 3);
        for (const oamd_bed_mask bed : program.beds()) write_bed(out, bed);
    }
    // Index 0 means no ISF bed, so indices 1 to 8 are sent as 0 to 7.
    if (content & kHasIsfBed) out.put(program.isf_index - 1, 3);
    // The count less 1 may spill into the extension: 40 objects give 39, sent as 31 and then 8.
    if (content & kHasDynamicObjects) out.put(program.dynamic_object_count - 1, kObjectCountField);
}

// The extension element depends on what was found to extend, not on a present flag in the record.
// The bed element must be both present and active.
bool is_written(const oamdi_ctx& record, Extensions extensions, ElementId id)
{
    if (id == kExtensionElement) return extensions.divergence || extensions.fine_positions;
    return record.elements[id].present && (id != kBedElement || record.bed.active);
}

// All that the element's size counts.
void write_body(FieldWriter& out, const oamdi_ctx& record, Extensions extensions, ElementKind kind)
{
    const uint64_t start = out.bit_count();
    out.flag(kind.may_discard);
    switch (kind.id) {
        case kObjectElement: write_object_element(out, record); break;
        case kExtensionElement: write_extension_element(out, record, extensions); break;
        case kTrimElement: write_trim_element(out, record); break;
        case kHeadphoneElement: write_headphone_element(out, record); break;
        case kDescriptionElement: write_description_element(out, record); break;
        default: write_bed_element(out, record); break;
    }
    // Pads relative to the body's own start, which need not lie on a byte boundary of the payload.
    // A body of 13 bits gets 3 more wherever it begins, so the counted size holds for the real
    // write.
    out.pad_from(start);
}

void write_elements(FieldWriter& out, const oamdi_ctx& record, Extensions extensions)
{
    const auto wanted = [&](ElementKind kind) { return is_written(record, extensions, kind.id); };
    out.flag(false);  // no alternate object data
    out.put(std::ranges::count_if(kElementOrder, wanted), kElementCountField);

    for (const ElementKind kind : kElementOrder) {
        if (!wanted(kind)) continue;
        // A failure in this trial run is not checked, since the same body fails again on the real
        // writer. The discard flag makes a body at least one byte long, so the size less 1 cannot
        // wrap.
        FieldWriter counter;
        write_body(counter, record, extensions, kind);
        out.put(kind.id, 4);
        out.put_variable(counter.byte_count() - 1, kElementSizeGroupBits, kElementSizeMaxGroups);
        write_body(out, record, extensions, kind);
    }
}

}  // namespace

size_t zep_omc_int_oamdi_get_bitstream_size(const oamdi_ctx& record,
                                            const OamdWriteOptions& options)
{
    FieldWriter counter;
    return zep_omc_int_oamdi_payload_write(counter, record, options) == kOamdOk
               ? counter.byte_count()
               : 0;
}

// For 16 objects and 8 blocks this is 961 * 16 + 160 + 1040 = 16576 bits, or 2073 bytes. Anything
// that adds fields to a block, an update or the payload must check these allowances again.
size_t zep_omc_int_oamdi_get_max_bitstream_size(const oamdi_init_info& limits)
{
    constexpr size_t kBitsPerInfoBlock = 120;
    constexpr size_t kBitsPerUpdate = 20;
    constexpr size_t kBitsPerPayload = 1040;
    const size_t bits_per_object = kBitsPerInfoBlock * limits.max_info_blocks + 1;
    const size_t bits = bits_per_object * limits.max_objects +
                        kBitsPerUpdate * limits.max_info_blocks + kBitsPerPayload;
    return bits / 8 + 1;
}

size_t zep_omc_int_oamdi_to_bitstream(const oamdi_ctx& record, const OamdWriteOptions& options,
                                      size_t size, uint8_t* buffer)
{
    std::fill_n(buffer, size, uint8_t{0});
    FieldWriter out({buffer, size});
    if (zep_omc_int_oamdi_payload_write(out, record, options) == kOamdOk) return out.byte_count();
    // A write that fails midway leaves its first fields behind, so they are wiped.
    std::fill_n(buffer, size, uint8_t{0});
    return 0;
}

uint32_t zep_omc_int_oamdi_payload_write(FieldWriter& out, const oamdi_ctx& record,
                                         const OamdWriteOptions& options)
{
    if (!out.require(record.timing.block_count <= record.limits.max_info_blocks)) {
        return kOamdFailed;
    }
    out.put(kSupportedVersion, kVersionField);
    // With no objects this is -1, which the field cannot hold, and so the write fails.
    out.put(int64_t{record.object_count} - 1, kObjectCountField);
    write_program(out, record.program);
    write_elements(out, record, find_extensions(record, options.extended_precision));
    out.pad_from(0);
    return out.result();
}

}  // namespace omc
