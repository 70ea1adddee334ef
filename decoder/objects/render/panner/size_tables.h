// What the size panner computes once per region: the sum over a cloud's virtual sources along each
// axis, on a grid of object positions and sizes, and the gains of sources on the room's boundaries.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "decoder/objects/render/panner/region.h"

namespace omc {

inline constexpr float zep_omc_int_DELTA_SIZE_SAMPLES = 0.036842104f;   // 20 sizes up to 0.7
inline constexpr float zep_omc_int_DELTA_X_SAMPLES = 0.029411765f;      // 35 object positions
inline constexpr float zep_omc_int_DELTA_Y_SAMPLES = 0.029411765f;      // 35
inline constexpr float zep_omc_int_DELTA_Z_SAMPLES = 0.33333334f;       // 4
inline constexpr float zep_omc_int_DELTA_SOURCE_POS_X_Y = 0.05263158f;  // 20 virtual sources
inline constexpr float zep_omc_int_DELTA_SOURCE_POS_Z = 0.14285715f;    // 8

// Point gains, along one axis only, for a source on a boundary.
struct WallGains {
    SpeakerGains left;
    SpeakerGains right;
    SpeakerGains front;
    SpeakerGains back;
    SpeakerGains ceiling;
};

// Per axis [position][size][column]. Along x and y a column is a speaker of the plane; along z one
// column serves them all.
using PlaneTables = std::array<const float*, 3>;

struct SizeTables {
    PlaneTables floor;
    PlaneTables ceiling;
    WallGains room_walls;
    WallGains floor_walls;  // for an object without elevation, or a region without a ceiling
};

// A region that shares another's ceiling has the same ceiling speakers, and builds no tables for
// them.
size_t zep_omc_int_room_config_size_panner_query_memory(uint32_t floor_speakers,
                                                        uint32_t ceiling_speakers,
                                                        bool shares_ceiling);
const SizeTables* zep_omc_int_room_config_size_panner_init(const Region& region,
                                                           const SizeTables* shared_ceiling,
                                                           void* memory);

// `source_gains` holds the point gains of each virtual source along the axis, and `columns` says
// which of them the table is for.
void zep_omc_int_size_config_axis_table_build(Axis axis, std::span<const SpeakerGains> source_gains,
                                              std::span<const uint8_t> columns, float* table);

// The terms of the region's speakers along one axis, for an object of the given effective size.
void zep_omc_int_size_panner_table_interpolate(const Region& region, const Position& position,
                                               Axis axis, SpeakerGains& terms, float size);

}  // namespace omc
