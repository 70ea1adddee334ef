/*
 * Builds an OAMD record and its arrays inside one caller-owned block, and fills, clears and copies
 * it. The same layout routine measures the block and builds it, so the size must be asked for with
 * the limits used to initialise. The spans in the record point into that block, which is why reset
 * and duplicate handle members singly instead of assigning the whole record. The program
 * assignment decides which objects are in use; info blocks and timing are set separately.
 */
#include "decoder/objects/oamd/record.h"

#include <algorithm>

#include "common/carver.h"
#include "decoder/objects/oamd/element_access.h"

namespace omc {
namespace {

bool is_valid(const oamdi_init_info& limits)
{
    return limits.max_objects >= 1 && limits.max_objects <= kMaxOamdObjects &&
           limits.max_info_blocks >= 1 && limits.max_info_blocks <= kMaxInfoBlocks;
}

oamdi_ctx* lay_out(zep::Carver& memory, const oamdi_init_info& limits)
{
    const size_t count = limits.max_objects;
    auto* record = memory.take<oamdi_ctx>();
    auto* objects = memory.take<oamdi_obj_md>(count);
    auto* blocks = memory.take<oamdi_obj_info>(count * limits.max_info_blocks);
    auto* bypass = memory.take<bool>(count);
    auto* render_modes = memory.take<uint8_t>(count * kHeadphoneModeBits);
    auto* head_track_disable = memory.take<uint8_t>(count);
    auto* indications = memory.take<uint8_t>(count * kMaxInfoBlocks);
    // Every take has to come before this exit, or the measured size would fall short of what the
    // layout uses.
    if (!memory.live()) return nullptr;

    record->limits = limits;
    record->objects = {objects, count};
    for (size_t i = 0; i < count; ++i) {
        // With 8 blocks per object, object 2 gets entries 16 to 23.
        objects[i].blocks = {blocks + i * limits.max_info_blocks, limits.max_info_blocks};
    }
    record->trim.bypass = {bypass, count};
    record->headphone = {{render_modes, count * kHeadphoneModeBits}, {head_track_disable, count}};
    record->description = {{indications, count * kMaxInfoBlocks}};
    return record;
}

template <class T>
void copy_items(std::span<T> from, std::span<T> to)
{
    // The shorter span sets the length; a larger copy keeps its remaining entries as they were
    // laid out.
    std::copy_n(from.begin(), std::min(from.size(), to.size()), to.begin());
}

void copy_objects(const oamdi_ctx& source, oamdi_ctx& copy)
{
    for (uint32_t i = 0; i < source.object_count; ++i) {
        // Copied member by member, because assigning the whole object would make the copy's blocks
        // point into the source's memory.
        copy.objects[i].object_class = source.objects[i].object_class;
        copy.objects[i].bed_channel = source.objects[i].bed_channel;
        copy_items(source.objects[i].blocks, copy.objects[i].blocks);
    }
}

void copy_optional_elements(const oamdi_ctx& source, oamdi_ctx& copy)
{
    if (source.elements[kTrimElement].present) {
        copy.trim.warp_mode = source.trim.warp_mode;
        copy.trim.automatic = source.trim.automatic;
        copy.trim.configs = source.trim.configs;
        copy_items(source.trim.bypass, copy.trim.bypass);
    } else {
        zep_omc_int_oamdi_set_dimensional_trim_defaults(copy);
    }
    copy_items(source.headphone.render_modes, copy.headphone.render_modes);
    copy_items(source.headphone.head_track_disable, copy.headphone.head_track_disable);
    copy_items(source.description.dialog_indications, copy.description.dialog_indications);
    copy.bed = source.bed;
}

}  // namespace

size_t zep_omc_int_oamdi_query_mem(const oamdi_init_info& limits)
{
    if (!is_valid(limits)) return 0;
    return zep::carved_size([&](zep::Carver& memory) { lay_out(memory, limits); });
}

oamdi_ctx* zep_omc_int_oamdi_init(const oamdi_init_info& limits, void* memory)
{
    if (!is_valid(limits) || memory == nullptr) return nullptr;
    zep::Carver carver(memory);
    return lay_out(carver, limits);
}

void zep_omc_int_oamdi_reset(oamdi_ctx& record)
{
    for (oamdi_obj_md& object : record.objects) {
        // Class and bed channel return to their defaults, while the span is kept, since it is the
        // object's link to its blocks.
        object = {.blocks = object.blocks};
        std::ranges::fill(object.blocks, oamdi_obj_info{});
    }
    record.object_count = 0;
    record.program.dynamic_object_count = 0;
    record.timing.sample_offset = 0;
    record.timing.block_count = 0;
    record.reserved_value = kNoReservedValue;
    // The contents of the optional elements stay in memory, but no longer count as present.
    record.elements = {};
}

oamdi_ctx* zep_omc_int_oamdi_duplicate(const oamdi_init_info& limits, void* memory,
                                       const oamdi_ctx& source)
{
    oamdi_ctx* copy = zep_omc_int_oamdi_init(limits, memory);
    if (copy == nullptr) return nullptr;
    // The limits are not copied: the new record keeps those that it was laid out with.
    copy->object_count = source.object_count;
    copy->program = source.program;
    copy->timing = source.timing;
    copy->reserved_value = source.reserved_value;
    copy->elements = source.elements;
    copy_objects(source, *copy);
    copy_optional_elements(source, *copy);
    return copy;
}

uint32_t zep_omc_int_oamdi_set_prog_assign(oamdi_ctx& record, const oamdi_prog_assign& program)
{
    record.program = program;
    return zep_omc_int_apply_prog_assign(record);
}

// Bed mask 0xF and two dynamic objects give objects 0 to 3 the channels 0 to 3, and make objects 4
// and 5 dynamic. A channel that is in two beds gets two objects.
uint32_t zep_omc_int_apply_prog_assign(oamdi_ctx& record)
{
    uint32_t count = 0;
    const auto append = [&](ObjectClass object_class, uint32_t bed_channel) {
        // Surplus objects are dropped here so that the table cannot overrun; the check at the end
        // then reports the failure.
        if (count == record.objects.size()) return;
        record.objects[count].object_class = object_class;
        record.objects[count++].bed_channel = bed_channel;
    };
    const oamdi_prog_assign& program = record.program;
    for (const oamd_bed_mask bed : program.beds()) {
        for (uint32_t channel = 0; channel < kBedChannelCount; ++channel) {
            if ((bed >> channel & 1) != 0) append(ObjectClass::bed_channel, channel);
        }
    }
    for (uint32_t i = 0; i < isf_channel_count(program); ++i) append(ObjectClass::isf_channel, 0);
    for (uint32_t i = 0; i < program.dynamic_object_count; ++i) append(ObjectClass::dynamic, 0);

    // On failure object_count keeps its old value, although the table entries have already been
    // overwritten.
    if (zep_omc_int_oamdi_prog_assign_check_num_objs(program, record.limits.max_objects)) {
        return kOamdFailed;
    }
    record.object_count = count;
    return kOamdOk;
}

oamdi_ctx& zep_omc_int_oamdi_set_md_update_info(oamdi_ctx& record,
                                                const oamdi_md_update_info& timing)
{
    // This replaces the sample offset too, so a separate offset has to be set after this call.
    record.timing = timing;
    return record;
}

void zep_omc_int_oamdi_set_sample_offset(oamdi_ctx& record, uint16_t offset)
{
    record.timing.sample_offset = offset;
}

oamdi_ctx& zep_omc_int_oamdi_set_obj_info_blk(oamdi_ctx& record, uint32_t object, uint32_t block,
                                              const oamdi_obj_info& info)
{
    // block_count is left alone; how many blocks count is decided by the timing.
    record.objects[object].blocks[block] = info;
    record.elements[kObjectElement].present = true;
    return record;
}

void zep_omc_int_oamdi_set_obj_not_active(oamdi_ctx& record, uint32_t object, uint32_t block,
                                          bool not_active)
{
    record.objects[object].blocks[block].not_active = not_active;
    record.elements[kObjectElement].present = true;
}

const std::array<uint32_t, 3>& zep_omc_int_oamdi_get_lib_ver()
{
    static constexpr std::array<uint32_t, 3> kVersion{1, 5, 1};
    // Static storage keeps the returned reference valid after the call.
    return kVersion;
}

const std::array<uint32_t, 2>& zep_omc_int_oamdi_get_md_ver()
{
    static constexpr std::array<uint32_t, 2> kVersion{1, 4};
    return kVersion;
}

}  // namespace omc
