// Turns a rendering configuration into the four zones in which a source can stand.
#pragma once

#include <algorithm>

#include "common/const_math.h"
#include "postproc/base/params.h"
#include "postproc/spatial/virtualizer/advanced/tuning.h"

namespace nuv {

// Fractions of 1.
struct RoomValues {
    float size;
    std::array<float, kZones> zone_ratios;
};

// Zone 1 is the nearest, 2 the farthest and 3 in between, with the default ratios.
constexpr RoomValues room_values(const nuv_tvox_adv_render_config& config)
{
    const auto quarter = [](int32_t q15) { return static_cast<float>(q15 >> 2) * 0x1p-15f; };
    return {
        static_cast<float>(config.size) / 256,
        {0.25f, quarter(config.ratios[2]), quarter(config.ratios[0]), quarter(config.ratios[1])}};
}

// The deeper a zone, the narrower its box.
constexpr nuv_tvox_advvirt_extent make_extent(const RoomGeometry& geometry, float depth,
                                              float scale)
{
    nuv_tvox_advvirt_extent extent{{}, depth, 1 / depth, {}, scale, 0.1f / depth};
    for (size_t axis = 0; axis < extent.bounds.size(); ++axis) {
        const float reach = geometry.widths[axis] / 2 * extent.inverse_depth * 32;
        extent.bounds[axis] = {std::max((-1 - geometry.offsets[axis]) * reach, -1.0f),
                               std::min((1 - geometry.offsets[axis]) * reach, 1.0f)};
    }
    for (size_t axis = 0; axis < extent.position.size(); ++axis) {
        extent.position[axis] = std::clamp(scale * 4 * geometry.position[axis], -1.0f, 1.0f);
    }
    return extent;
}

// `size` is the room's size times the zone's ratio. No zone has a depth below 1.
constexpr nuv_tvox_advvirt_extent NUV_TVOX_PVT_advvirt_extent_setup(const RoomGeometry& geometry,
                                                                    float size)
{
    constexpr float kHeight = 0.25f;
    constexpr float kScaledDiagonal = 0.24975f;  // just short of the shortest there is
    const float across = geometry.position[0];
    const float along = geometry.position[1];
    const auto diagonal =
        static_cast<float>(zep::ct::sqrt(across * across + along * along + kHeight * kHeight));
    const float scale = kScaledDiagonal / diagonal;
    const float unit_size = scale / 64;
    return unit_size > size ? make_extent(geometry, 1, 64 * size)
                            : make_extent(geometry, size / unit_size, scale);
}

constexpr Zones derive_zones(const RoomGeometry& geometry, const RoomValues& room)
{
    Zones zones{make_extent(geometry, 4 * room.zone_ratios[kPannedZone], 1)};
    for (unsigned zone = kPannedZone + 1; zone < kZones; ++zone) {
        zones[zone] =
            NUV_TVOX_PVT_advvirt_extent_setup(geometry, room.size * room.zone_ratios[zone]);
    }
    return zones;
}

}  // namespace nuv
