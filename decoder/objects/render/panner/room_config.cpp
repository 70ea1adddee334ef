/*
 * Builds the regions that objects are panned in for one speaker layout, one per zone, in a single
 * block of caller memory. The zone and what the layout has decide which speakers are allowed, and
 * make_region arranges those that exist. The same lay_out serves the size query and init, so both
 * walk the zones in the same order and claim the same amounts. Warping is applied last and can be
 * switched again afterwards.
 */
#include "decoder/objects/render/panner/room_config.h"

#include "common/carver.h"
#include "decoder/objects/render/panner/size_tables.h"

namespace omc {
namespace {

using namespace speaker;

constexpr auto kWides = speaker_config::of({kLw, kRw});
constexpr auto kRears = speaker_config::of({kLrs, kRrs, kLs3, kRs3, kLb, kRb, kLbi, kRbi});

constexpr auto zep_omc_int_A_ROOM_CONFIG_SPKS_FRONT =
    speaker_config::of({kL, kR, kC, kLc, kRc, kLi, kRi});
constexpr auto zep_omc_int_A_ROOM_CONFIG_SPKS_CENTRE_ALT = speaker_config::of({kL, kR});
constexpr auto zep_omc_int_A_ROOM_CONFIG_SPKS_SIDE_COM =
    kWides | speaker_config::of({kLs1, kRs1, kLs2, kRs2});
constexpr auto zep_omc_int_A_ROOM_CONFIG_SPKS_SIDE_FULL =
    zep_omc_int_A_ROOM_CONFIG_SPKS_SIDE_COM | speaker_config::of({kLs, kRs});
constexpr auto zep_omc_int_A_ROOM_CONFIG_SPKS_BACK_FULL = kRears | speaker_config::of({kCb});
constexpr auto zep_omc_int_A_ROOM_CONFIG_SPKS_BACK_ALT = speaker_config::of({kLs, kRs});
constexpr auto zep_omc_int_A_ROOM_CONFIG_SPKS_BACK_CENTRE =
    speaker_config::of({kLrs, kRrs, kLb, kRb, kCb, kLbi, kRbi});
constexpr auto zep_omc_int_A_ROOM_CONFIG_SPKS_SURROUNDS_FULL =
    zep_omc_int_A_ROOM_CONFIG_SPKS_BACK_FULL |
    speaker_config::of({kLs, kRs, kLs1, kRs1, kLs2, kRs2});
constexpr auto zep_omc_int_A_ROOM_CONFIG_SPKS_FULL =
    zep_omc_int_A_ROOM_CONFIG_SPKS_FRONT | kWides | zep_omc_int_A_ROOM_CONFIG_SPKS_SURROUNDS_FULL;
constexpr auto zep_omc_int_A_ROOM_CONFIG_SPKS_HEIGHTS_FRONT =
    speaker_config::of({kTfl, kTfr, kTfml, kTfmr});
constexpr auto zep_omc_int_A_ROOM_CONFIG_SPKS_HEIGHTS =
    zep_omc_int_A_ROOM_CONFIG_SPKS_HEIGHTS_FRONT |
    speaker_config::of({kTsl, kTsr, kTrml, kTrmr, kTbl, kTbr});

speaker_config floor_of(uint32_t zone, LayoutFlags flags)
{
    const speaker_config front = zep_omc_int_A_ROOM_CONFIG_SPKS_FRONT;
    const speaker_config centre =
        flags.has_centre ? speaker_config::of({kC}) : zep_omc_int_A_ROOM_CONFIG_SPKS_CENTRE_ALT;
    // Surrounds stand in for a back that the layout lacks: with L, R, C, Ls and Rs, kNoSides keeps
    // Ls and Rs, but once Lrs and Rrs exist it drops them as sides. A kCb alone does not count as
    // a rear.
    const speaker_config spare_back =
        flags.has_rear ? speaker_config{} : zep_omc_int_A_ROOM_CONFIG_SPKS_BACK_ALT;
    switch (zone) {
        case kNoBack: return front | zep_omc_int_A_ROOM_CONFIG_SPKS_SIDE_FULL;
        case kNoSides: return front | zep_omc_int_A_ROOM_CONFIG_SPKS_BACK_FULL | spare_back;
        case kBackAndCentre:
            return centre | zep_omc_int_A_ROOM_CONFIG_SPKS_BACK_CENTRE | spare_back;
        case kFrontOnly: return front;
        case kSurroundOnly:
            if (flags.has_surround) return zep_omc_int_A_ROOM_CONFIG_SPKS_SURROUNDS_FULL;
            break;
        case kFrontAndWides: return front | kWides;
    }
    // Reached for the whole room, for a number that is no zone, and for kSurroundOnly on a layout
    // without surrounds, where the zone's own set would leave the floor empty.
    return zep_omc_int_A_ROOM_CONFIG_SPKS_FULL;
}

Region region_of(const speaker_config& layout, uint32_t zone)
{
    const LayoutFlags flags{
        .has_centre = layout.has(kC),
        .has_rear = layout.count_of(kRears) > 0,
        .has_surround = layout.count_of(zep_omc_int_A_ROOM_CONFIG_SPKS_SURROUNDS_FULL) > 0};
    return make_region(layout, zep_omc_int_room_config_region_set_build(zone, flags));
}

room_config_ctx* lay_out(zep::Carver& memory, const speaker_config& layout, bool with_size)
{
    auto* room = memory.take<room_config_ctx>();
    for (uint32_t zone = 0; zone < kZoneCount; ++zone) {
        // Made in the measuring pass too, since the size of the tables depends on its speaker
        // counts. The writes through `room` wait for live memory.
        const Region region = region_of(layout, zone);
        if (memory.live()) room->regions[zone] = region;
        if (!with_size) continue;

        // These zones allow the same heights as the whole room, so they reuse its ceiling tables.
        // That needs kWholeRoom to come first in the loop. kFrontAndWides allows fewer heights and
        // gets tables of its own.
        const bool shares_ceiling = zone != kWholeRoom && zone != kFrontAndWides;
        void* tables = memory.reserve(zep_omc_int_room_config_size_panner_query_memory(
            region.floor.speaker_count, region.ceiling.speaker_count, shares_ceiling));
        if (!memory.live()) continue;
        const SizeTables* shared = shares_ceiling ? room->regions[kWholeRoom].size_tables : nullptr;
        room->regions[zone].size_tables =
            zep_omc_int_room_config_size_panner_init(region, shared, tables);
    }
    return room;
}

}  // namespace

size_t zep_omc_int_room_config_query_memory(const speaker_config& layout, bool with_size)
{
    return zep::carved_size([&](zep::Carver& memory) { lay_out(memory, layout, with_size); });
}

room_config_ctx* zep_omc_int_room_config_init(const speaker_config& layout, bool with_size,
                                              void* memory)
{
    zep::Carver carver(memory);
    room_config_ctx* room = lay_out(carver, layout, with_size);
    room->speaker_count = zep_omc_int_speaker_config_count(layout);
    // Has to be set before the call below, which reads it. The size tables are already built by
    // now, so switching the warp does not change them.
    room->can_warp = zep_omc_int_speaker_config_enable_warping(layout);
    zep_omc_int_room_config_warping_enable(*room, true);
    return room;
}

speaker_config zep_omc_int_room_config_region_set_build(uint32_t zone, LayoutFlags flags)
{
    return floor_of(zone, flags) |
           (zone == kFrontAndWides ? zep_omc_int_A_ROOM_CONFIG_SPKS_HEIGHTS_FRONT
                                   : zep_omc_int_A_ROOM_CONFIG_SPKS_HEIGHTS);
}

void zep_omc_int_room_config_warping_enable(room_config_ctx& room, bool enable)
{
    // The bool becomes an exponent of 0 or 1, so depth_warp() gives 1 or 2. A layout that cannot
    // warp gets 0 even when asked to enable it.
    for (Region& region : room.regions) region.floor.depth_warp_exponent = enable && room.can_warp;
}

}  // namespace omc
