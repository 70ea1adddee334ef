// One decoded OAMD payload, in memory that the caller owns. No accessor checks its indices.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "decoder/objects/oamd/code_tables.h"
#include "decoder/objects/oamd/elements.h"
#include "decoder/objects/oamd/program.h"
#include "decoder/objects/oamd/quantise.h"

namespace omc {

inline constexpr uint32_t kMaxOamdObjects = 159;

struct oamdi_init_info {
    uint32_t max_objects = 0;      // 1..159
    uint32_t max_info_blocks = 0;  // 1..8
};

// When the updates of a payload take place. Each object has one info block per update.
struct oamdi_md_update_info {
    struct Update {
        uint16_t offset_factor = 0;
        uint16_t ramp_duration = 0;  // samples
    };
    static constexpr uint32_t kSamplesPerOffsetStep = 32;

    uint16_t sample_offset = 0;
    uint16_t block_count = 0;  // 0 until an element sets it
    std::array<Update, kMaxInfoBlocks> updates{};

    // In samples after the payload's time origin.
    uint32_t start_of(uint32_t block) const
    {
        return sample_offset + kSamplesPerOffsetStep * updates[block].offset_factor;
    }
};

// The values are those of the payload.
enum class SizeMode : uint8_t { point, uniform, per_axis };

struct OamdRenderInfo {
    OamdPosition position{};
    uint8_t zone = 0;  // constraint 1..6, or 0 for the whole room
    bool elevation = false;
    SizeMode size_mode = SizeMode::point;
    std::array<uint16_t, 3> size{};  // width, depth, height; a uniform size is the width alone
    bool screen_reference = false;
    uint16_t screen_factor = 0;
    uint8_t depth_factor = 0;  // code 0..3
    bool snap = false;
    int16_t divergence = 0;  // Q15, at most one half

    bool operator==(const OamdRenderInfo&) const = default;
};

// What an object has that is inactive or belongs to a bed.
inline constexpr OamdRenderInfo kDefaultRenderInfo{.position = {kQ15Half, kQ15Half, 0},
                                                   .elevation = true};

// One object in one update.
struct oamdi_obj_info {
    bool not_active = false;
    int16_t gain = 0;       // Q12
    uint16_t priority = 0;  // Q15
    OamdRenderInfo render;

    bool operator==(const oamdi_obj_info&) const = default;
};

enum class ObjectClass : uint32_t { bed_channel, isf_channel, dynamic };

struct oamdi_obj_md {
    std::span<oamdi_obj_info> blocks;
    ObjectClass object_class = ObjectClass::bed_channel;
    uint32_t bed_channel = 0;  // bit number in oamd_bed_mask
};

enum ElementId : uint32_t {
    kObjectElement = 1,
    kTrimElement,
    kHeadphoneElement,
    kDescriptionElement,
    kExtensionElement,  // divergence and extended precision
    kBedElement,
    kElementIdEnd,
};

struct ElementFlags {
    bool seen = false;     // the payload had an element of this id
    bool present = false;  // and its content is in the record
};

inline constexpr uint32_t kNoReservedValue = 32;

struct oamdi_ctx {
    uint32_t object_count = 0;
    oamdi_prog_assign program;
    oamdi_md_update_info timing;
    uint32_t reserved_value = kNoReservedValue;  // five bits that the object element may carry
    // Bed channels, ISF channels, dynamic objects; the first object_count are in use.
    std::span<oamdi_obj_md> objects;
    // These four mean something only while their element is present.
    oamdi_oa_element_dimensional_trim trim;
    oamdi_oa_element_headphone headphone;
    oamdi_oa_element_object_description description;
    oamdi_oa_element_bed_object bed;
    std::array<ElementFlags, kElementIdEnd> elements{};
    oamdi_init_info limits;
};

// Limits out of range give 0 bytes and no record.
size_t zep_omc_int_oamdi_query_mem(const oamdi_init_info& limits);
oamdi_ctx* zep_omc_int_oamdi_init(const oamdi_init_info& limits, void* memory);
// Leaves no objects and no elements.
void zep_omc_int_oamdi_reset(oamdi_ctx& record);
// Lays a copy out in `memory`. `limits` must not be below the source's.
oamdi_ctx* zep_omc_int_oamdi_duplicate(const oamdi_init_info& limits, void* memory,
                                       const oamdi_ctx& source);

// Both build the object table, and fail when the program has more objects than the record holds.
uint32_t zep_omc_int_oamdi_set_prog_assign(oamdi_ctx& record, const oamdi_prog_assign& program);
uint32_t zep_omc_int_apply_prog_assign(oamdi_ctx& record);

oamdi_ctx& zep_omc_int_oamdi_set_md_update_info(oamdi_ctx& record,
                                                const oamdi_md_update_info& timing);
void zep_omc_int_oamdi_set_sample_offset(oamdi_ctx& record, uint16_t offset);
// Both mark the object element present.
oamdi_ctx& zep_omc_int_oamdi_set_obj_info_blk(oamdi_ctx& record, uint32_t object, uint32_t block,
                                              const oamdi_obj_info& info);
void zep_omc_int_oamdi_set_obj_not_active(oamdi_ctx& record, uint32_t object, uint32_t block,
                                          bool not_active);

const std::array<uint32_t, 3>& zep_omc_int_oamdi_get_lib_ver();
const std::array<uint32_t, 2>& zep_omc_int_oamdi_get_md_ver();

// clang-format off
inline uint32_t zep_omc_int_oamdi_get_obj_count(const oamdi_ctx& record) { return record.object_count; }
inline const oamdi_prog_assign& zep_omc_int_oamdi_get_prog_assign(const oamdi_ctx& record) { return record.program; }
inline const oamdi_md_update_info& zep_omc_int_oamdi_get_md_update_info(const oamdi_ctx& record) { return record.timing; }
inline uint16_t zep_omc_int_oamdi_get_sample_offset(const oamdi_ctx& record) { return record.timing.sample_offset; }
inline uint16_t zep_omc_int_oamdi_get_num_obj_info_blks(const oamdi_ctx& record) { return record.timing.block_count; }
inline oamdi_init_info zep_omc_int_oamdi_get_init_info(const oamdi_ctx& record) { return record.limits; }
// clang-format on

// The objects in use.
inline std::span<const oamdi_obj_md> zep_omc_int_oamdi_get_all_obj_md(const oamdi_ctx& record)
{
    return record.objects.first(record.object_count);
}

inline const oamdi_obj_info& zep_omc_int_oamdi_get_obj_info_blk(const oamdi_ctx& record,
                                                                uint32_t object, uint32_t block)
{
    return record.objects[object].blocks[block];
}

inline bool zep_omc_int_oamdi_get_obj_not_active(const oamdi_ctx& record, uint32_t object,
                                                 uint32_t block)
{
    return zep_omc_int_oamdi_get_obj_info_blk(record, object, block).not_active;
}

}  // namespace omc
