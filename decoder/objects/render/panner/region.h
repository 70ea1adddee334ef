// The speakers that may play an object, arranged for panning: a floor and a ceiling plane, each
// made of rows from front to back, each row running from left to right.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "decoder/objects/render/base/position.h"
#include "decoder/objects/render/base/speaker_config.h"

namespace omc {

// A speaker is named by its index in the region.
struct Plane {
    struct Row {
        uint8_t start = 0;
        uint8_t length = 0;
    };

    std::array<uint8_t, speaker::kCount> grouped_speakers{};
    std::array<Row, speaker::kCount> rows{};
    uint32_t row_count = 0;
    uint32_t speaker_count = 0;
    // An object's depth counts 2^this times on the plane: at 1 the front half of the room spans it.
    uint32_t depth_warp_exponent = 0;

    std::span<const uint8_t> speakers() const { return {grouped_speakers.data(), speaker_count}; }
    std::span<const uint8_t> row(uint32_t index) const
    {
        return speakers().subspan(rows[index].start, rows[index].length);
    }
    float depth_warp() const { return static_cast<float>(1 << depth_warp_exponent); }
};

// The number of dimensions that a region can pan in.
enum class PanningMode : uint32_t { silent, line, floor, room };

struct SizeTables;

struct Region {
    std::array<Position, speaker::kCount> positions{};
    std::array<uint8_t, speaker::kCount> channels{};  // in the layout
    uint32_t speaker_count = 0;
    Plane floor;
    Plane ceiling;
    PanningMode mode = PanningMode::silent;
    const SizeTables* size_tables = nullptr;
};

// The region of those speakers of `layout` that are `allowed`, without size tables.
Region make_region(const speaker_config& layout, const speaker_config& allowed);

// The plane of the speakers with z_low < z <= z_high.
void zep_omc_int_room_config_plane_rows_build(std::span<const Position> positions, Plane& plane,
                                              float z_low, float z_high);

// Null for a speaker of neither plane.
const Plane* zep_omc_int_room_config_get_speaker_plane(const Region& region, uint32_t index);

// The ceiling speakers keep their indices, but belong to no plane any more and so stay silent.
void zep_omc_int_room_config_disable_elevation(Region& region);

}  // namespace omc
