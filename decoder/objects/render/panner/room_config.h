// The room of one layout: a region of speakers for each zone that an object can be confined to.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "decoder/objects/render/panner/region.h"

namespace omc {

// The numbers are the zone constraints of the metadata.
enum Zone : uint32_t {
    kWholeRoom,
    kNoBack,
    kNoSides,
    kBackAndCentre,
    kFrontOnly,
    kSurroundOnly,
    kFrontAndWides,
    kZoneCount,
};

// Where a layout lacks what a zone consists of, other speakers stand in.
struct LayoutFlags {
    bool has_centre = false;
    bool has_rear = false;
    bool has_surround = false;
};

struct room_config_ctx {
    std::array<Region, kZoneCount> regions{};
    uint32_t speaker_count = 0;
    bool can_warp = false;
};

// `with_size` adds the size panner's tables.
size_t zep_omc_int_room_config_query_memory(const speaker_config& layout, bool with_size);
room_config_ctx* zep_omc_int_room_config_init(const speaker_config& layout, bool with_size,
                                              void* memory);

// The speakers that a zone allows, whether a layout has them or not.
speaker_config zep_omc_int_room_config_region_set_build(uint32_t zone, LayoutFlags flags);

// Switches the floor's depth warp, which is on after init, on layouts that can have it.
void zep_omc_int_room_config_warping_enable(room_config_ctx& room, bool enable);

}  // namespace omc
