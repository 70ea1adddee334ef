/*
 * Precomputes what a cloud of virtual sources adds up to along each axis, for the speakers of each
 * plane, and reads it back for a given position and size. Building pans the sources of a grid
 * along one axis, weights them by their distance from the object, and sums the powers for each
 * object position and size. Reading interpolates between the four nearest entries. The memory
 * query and init share one lay_out, so they must be given the same speaker counts and the same
 * choice about the ceiling.
 */
#include "decoder/objects/render/panner/size_tables.h"

#include <algorithm>

#include "common/carver.h"
#include "decoder/objects/render/panner/point_panner.h"
#include "decoder/objects/render/panner/size_law.h"

namespace omc {
namespace {

// Evenly spaced values from 0 on.
struct Grid {
    uint32_t count;
    float step;

    float at(uint32_t index) const { return static_cast<float>(index) * step; }
};

// Each grid includes both ends: 19 steps of size reach 0.7, and 34 steps of x reach 1. The entries
// for size 0 are all zero, since such a cloud has no weight.
constexpr Grid kSizeGrid{20, zep_omc_int_DELTA_SIZE_SAMPLES};
// Indexed by Axis, as are the source grids below, so the order has to stay x, y, z.
constexpr std::array<Grid, 3> kObjectGrids{{{35, zep_omc_int_DELTA_X_SAMPLES},
                                            {35, zep_omc_int_DELTA_Y_SAMPLES},
                                            {4, zep_omc_int_DELTA_Z_SAMPLES}}};
constexpr std::array<Grid, 3> kSourceGrids{{{20, zep_omc_int_DELTA_SOURCE_POS_X_Y},
                                            {20, zep_omc_int_DELTA_SOURCE_POS_X_Y},
                                            {8, zep_omc_int_DELTA_SOURCE_POS_Z}}};

uint32_t column_count(Axis axis, uint32_t speakers)
{
    // Height sets one level for a whole plane, so one column is enough. An empty plane gets none,
    // which keeps build_plane from taking a first speaker that is not there.
    return axis == kAxisZ ? std::min(speakers, 1u) : speakers;
}

// The two grid points around a value, which at the end of the grid are the same.
struct GridCell {
    GridCell(const Grid& grid, float value)
    {
        // Values beyond the grid take its nearest end. For x = 0.6 the place is 0.6 / 0.0294 =
        // 20.4, so low is 20, high 21 and fraction 0.4.
        const float place = std::clamp(value / grid.step, 0.0f, static_cast<float>(grid.count - 1));
        low = static_cast<uint32_t>(place);
        high = std::min(low + 1, grid.count - 1);
        fraction = place - static_cast<float>(low);
    }

    uint32_t low;
    uint32_t high;
    float fraction;
};

struct TableMemory {
    SizeTables* tables;
    std::array<float*, 3> floor;
    std::array<float*, 3> ceiling;
};

TableMemory lay_out(zep::Carver& memory, uint32_t floor_speakers, uint32_t ceiling_speakers)
{
    TableMemory parts{memory.take<SizeTables>(), {}, {}};
    for (const Axis axis : {kAxisX, kAxisY, kAxisZ}) {
        // This makes 35 * 20 = 700 floats per speaker for x and again for y, but 4 * 20 = 80 per
        // plane for z.
        const size_t cells = kObjectGrids[axis].count * kSizeGrid.count;
        parts.floor[axis] = memory.take<float>(cells * column_count(axis, floor_speakers));
        parts.ceiling[axis] = memory.take<float>(cells * column_count(axis, ceiling_speakers));
    }
    return parts;
}

// The point panner's step for one axis, over both planes.
SpeakerGains pan_along(const Region& region, Axis axis, float at)
{
    SpeakerGains gains{};
    for (const Plane* plane : {&region.floor, &region.ceiling}) {
        if (axis == kAxisX) {
            zep_omc_int_point_panner_compute_gains_along_rows(*plane, region.positions, gains, at);
        } else if (axis == kAxisY) {
            zep_omc_int_point_panner_compute_gains_between_rows(*plane, region.positions, gains,
                                                                at);
        } else {
            // The speakers' own heights play no part: the floor takes the first gain of the pair
            // and the ceiling the second.
            const PairGains planes = pan_pair_clamped(at);
            const float level = plane == &region.floor ? planes.first : planes.second;
            for (const uint8_t index : plane->speakers()) gains[index] = level;
        }
    }
    return gains;
}

WallGains wall_gains(const Region& region)
{
    return {.left = pan_along(region, kAxisX, 0),
            .right = pan_along(region, kAxisX, 1),
            .front = pan_along(region, kAxisY, 0),
            .back = pan_along(region, kAxisY, 1),
            .ceiling = pan_along(region, kAxisZ, 1)};
}

PlaneTables build_plane(const Region& region, const Plane& plane,
                        const std::array<float*, 3>& memory)
{
    for (const Axis axis : {kAxisX, kAxisY, kAxisZ}) {
        const Grid& sources = kSourceGrids[axis];
        // Sized for the longest grid. Along z only the first 8 entries are filled, and sum_sources
        // reads no further.
        std::array<SpeakerGains, kSourceGrids[kAxisX].count> source_gains;
        for (uint32_t i = 0; i < sources.count; ++i) {
            source_gains[i] = pan_along(region, axis, sources.at(i));
        }
        const auto columns = plane.speakers().first(column_count(axis, plane.speaker_count));
        zep_omc_int_size_config_axis_table_build(axis, source_gains, columns, memory[axis]);
    }
    return {memory[kAxisX], memory[kAxisY], memory[kAxisZ]};
}

// One entry per column, for an object at `at`.
void sum_sources(Axis axis, float at, float size, std::span<const SpeakerGains> source_gains,
                 std::span<const uint8_t> columns, float* sums)
{
    const AdditionLaw law = zep_omc_int_size_config_exp_virtual_source_addition_law(size);
    const Grid& sources = kSourceGrids[axis];
    std::fill_n(sums, columns.size(), 0.0f);
    for (uint32_t source = 0; source < sources.count; ++source) {
        const float weight =
            zep_omc_int_size_config_weight_along_axis(axis, sources.at(source), at, size);
        for (size_t i = 0; i < columns.size(); ++i) {
            // The weight scales the gain before the power is taken. A source out of reach has
            // weight 0 and adds nothing.
            sums[i] += zep_omc_int_renderer_pow(law, weight * source_gains[source][columns[i]]);
        }
    }
}

void interpolate_plane(const Plane& plane, const float* table, Axis axis, GridCell place,
                       GridCell size, SpeakerGains& terms)
{
    // A corner counts by how near it is along the direction in which it is farther.
    const struct {
        uint32_t cell;
        float weight;
    } corners[] = {
        {place.low * kSizeGrid.count + size.low, 1 - std::max(place.fraction, size.fraction)},
        {place.high * kSizeGrid.count + size.low, 1 - std::max(1 - place.fraction, size.fraction)},
        {place.low * kSizeGrid.count + size.high, 1 - std::max(place.fraction, 1 - size.fraction)},
        {place.high * kSizeGrid.count + size.high,
         1 - std::max(1 - place.fraction, 1 - size.fraction)}};
    // With fractions of 0.4 for place and 0.2 for size the weights are 0.6, 0.4, 0.2 and 0.2, so
    // each is divided by their total of 1.4. The total is never below 1, and exactly on a grid
    // point the first corner alone counts.
    float total = 0;
    for (const auto& corner : corners) total += corner.weight;

    const uint32_t columns = column_count(axis, plane.speaker_count);
    for (uint32_t i = 0; i < plane.speaker_count; ++i) {
        float& term = terms[plane.speakers()[i]];
        for (const auto& corner : corners) {
            // Along x and y there are as many columns as speakers, so i stays as it is; along z
            // there is one and every speaker reads column 0. An empty plane never enters the loop,
            // so the remainder is never taken by 0.
            term += corner.weight / total * table[corner.cell * columns + i % columns];
        }
    }
}

}  // namespace

size_t zep_omc_int_room_config_size_panner_query_memory(uint32_t floor_speakers,
                                                        uint32_t ceiling_speakers,
                                                        bool shares_ceiling)
{
    return zep::carved_size([&](zep::Carver& memory) {
        lay_out(memory, floor_speakers, shares_ceiling ? 0 : ceiling_speakers);
    });
}

const SizeTables* zep_omc_int_room_config_size_panner_init(const Region& region,
                                                           const SizeTables* shared_ceiling,
                                                           void* memory)
{
    zep::Carver carver(memory);
    // Has to claim what the query measured: a null shared_ceiling here goes with shares_ceiling
    // false there.
    const TableMemory parts = lay_out(carver, region.floor.speaker_count,
                                      shared_ceiling ? 0 : region.ceiling.speaker_count);
    SizeTables& tables = *parts.tables;
    tables.floor = build_plane(region, region.floor, parts.floor);
    // Only pointers are copied, so the tables of the other region must live as long as these.
    // Sharing works even if the regions number their speakers differently, since a column is a
    // place in the plane and not a speaker index.
    tables.ceiling = shared_ceiling ? shared_ceiling->ceiling
                                    : build_plane(region, region.ceiling, parts.ceiling);

    Region floor_only = region;
    zep_omc_int_room_config_disable_elevation(floor_only);
    // Unlike the tables, these are indexed by the speakers of this region, so each region computes
    // its own pair.
    tables.room_walls = wall_gains(region);
    tables.floor_walls = wall_gains(floor_only);
    return &tables;
}

void zep_omc_int_size_config_axis_table_build(Axis axis, std::span<const SpeakerGains> source_gains,
                                              std::span<const uint8_t> columns, float* table)
{
    const Grid& places = kObjectGrids[axis];
    for (uint32_t place = 0; place < places.count; ++place) {
        // The pointer moves on by one run of columns per size, which gives the order
        // [position][size][column] that interpolate_plane counts on.
        for (uint32_t size = 0; size < kSizeGrid.count; ++size, table += columns.size()) {
            sum_sources(axis, places.at(place), kSizeGrid.at(size), source_gains, columns, table);
        }
    }
}

void zep_omc_int_size_panner_table_interpolate(const Region& region, const Position& position,
                                               Axis axis, SpeakerGains& terms, float size)
{
    const GridCell place(kObjectGrids[axis], position[axis]);
    const GridCell extent(kSizeGrid, size);
    // Both calls below add to the terms, so they start from zero; a speaker of neither plane keeps
    // its 0.
    terms = {};
    interpolate_plane(region.floor, region.size_tables->floor[axis], axis, place, extent, terms);
    interpolate_plane(region.ceiling, region.size_tables->ceiling[axis], axis, place, extent,
                      terms);
}

}  // namespace omc
