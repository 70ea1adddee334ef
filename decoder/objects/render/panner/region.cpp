/*
 * Selects the speakers of a layout that a zone allows and groups them into a floor and a ceiling
 * plane of sorted rows. Planes refer to speakers by index within the region, and `channels` leads
 * from there back to the layout. The panning mode follows from which planes have rows, so it has
 * to be renewed whenever a plane changes.
 */
#include "decoder/objects/render/panner/region.h"

#include <algorithm>
#include <bitset>
#include <cmath>

namespace omc {
namespace {

constexpr float kLowestFloor = -0.1f;
constexpr float kHighestFloor = 0.5f;
constexpr float kRowTolerance = 0.01f;

// Stable, and unlike std::stable_sort it never allocates.
template <class T, class Key>
void sort_by(std::span<T> items, Key key)
{
    for (auto next = items.begin(); next != items.end(); ++next) {
        // Everything before `next` is already sorted. The item goes behind those with an equal
        // key, which keeps the sort stable.
        std::rotate(std::ranges::upper_bound(items.begin(), next, key(*next), {}, key), next,
                    next + 1);
    }
}

PanningMode floor_mode(const Plane& floor)
{
    // A floor without rows also yields the floor mode.
    return floor.row_count == 1 ? PanningMode::line : PanningMode::floor;
}

}  // namespace

Region make_region(const speaker_config& layout, const speaker_config& allowed)
{
    std::array<OamdPosition, speaker::kCount> places{};
    zep_omc_int_speaker_config_positions_get(layout, places);

    Region region;
    for_each_speaker(layout, [&](uint32_t id, uint32_t channel) {
        // Skipped speakers leave no gap in the region: if channel 2 of four is not allowed,
        // `channels` holds 0, 1 and 3.
        if (!allowed.has(id)) return;
        region.positions[region.speaker_count] = from_q15(places[channel]);
        region.channels[region.speaker_count++] = static_cast<uint8_t>(channel);
    });

    const std::span<const Position> positions(region.positions.data(), region.speaker_count);
    zep_omc_int_room_config_plane_rows_build(positions, region.floor, kLowestFloor, kHighestFloor);
    // The lower bound is exclusive and the upper one inclusive, so a speaker at exactly 0.5
    // belongs to the floor alone.
    zep_omc_int_room_config_plane_rows_build(positions, region.ceiling, kHighestFloor, 1);
    if (region.floor.row_count > 0) region.mode = floor_mode(region.floor);
    if (region.ceiling.row_count > 0) region.mode = PanningMode::room;
    return region;
}

void zep_omc_int_room_config_plane_rows_build(std::span<const Position> positions, Plane& plane,
                                              float z_low, float z_high)
{
    plane = {};
    std::bitset<speaker::kCount> waiting;
    for (size_t i = 0; i < positions.size(); ++i) {
        waiting[i] = positions[i].z > z_low && positions[i].z <= z_high;
    }

    for (size_t first = 0; first < positions.size(); ++first) {
        if (!waiting[first]) continue;
        Plane::Row& row = plane.rows[plane.row_count++];
        row.start = static_cast<uint8_t>(plane.speaker_count);
        for (size_t i = first; i < positions.size(); ++i) {
            // Depths are compared with the first speaker of the row, not with the neighbour. Of
            // 0.5, 0.505 and 0.512, the first two share a row and the third opens another. The
            // first speaker matches itself, so no row is empty.
            if (!waiting[i] || std::abs(positions[i].y - positions[first].y) >= kRowTolerance) {
                continue;
            }
            waiting[i] = false;
            plane.grouped_speakers[plane.speaker_count++] = static_cast<uint8_t>(i);
            ++row.length;
        }
        sort_by(std::span(plane.grouped_speakers).subspan(row.start, row.length),
                [&](uint8_t index) { return positions[index].x; });
    }
    // Only the row records change places. Each keeps its start, so the grouped speakers can stay
    // where they are.
    sort_by(std::span(plane.rows).first(plane.row_count),
            [&](Plane::Row row) { return positions[plane.grouped_speakers[row.start]].y; });
}

const Plane* zep_omc_int_room_config_get_speaker_plane(const Region& region, uint32_t index)
{
    for (const Plane* plane : {&region.floor, &region.ceiling}) {
        if (std::ranges::count(plane->speakers(), index) > 0) return plane;
    }
    return nullptr;
}

void zep_omc_int_room_config_disable_elevation(Region& region)
{
    // The ceiling speakers keep their indices in the region but belong to no plane any more, so
    // the point panner leaves them at zero.
    region.ceiling = {};
    region.mode = floor_mode(region.floor);
}

}  // namespace omc
