/*
 * Pans within each plane by multiplying two sets of gains: one along every row by x, one across
 * the rows by depth. The height then shares the power between floor and ceiling. Both directions
 * use the same search, which needs the rows and the speakers in them sorted by rising coordinate.
 */
#include "decoder/objects/render/panner/point_panner.h"

namespace omc {
namespace {

// Pans over `count` places with rising coordinates, calling set(place, gain) for the one or two
// that play. Beyond either end the nearest place plays alone.
template <class Coordinate, class Set>
void pan_over(size_t count, float at, Coordinate coordinate, Set set)
{
    if (count == 0) return;
    // Stops at the first place not below `at`, so the place before it lies strictly below. The
    // division further down can therefore not be by zero, even if places coincide. With places at
    // 0, 0.5 and 1, a value of 0.25 lies halfway between the first two.
    uint32_t next = 0;
    while (next < count && coordinate(next) < at) ++next;
    if (next == 0) return set(0, 1.0f);
    if (next == count) return set(next - 1, 1.0f);

    const float from = coordinate(next - 1);
    const PairGains pair = pan_pair((at - from) / (coordinate(next) - from));
    set(next - 1, pair.first);
    set(next, pair.second);
}

void pan_plane(const Region& region, const Plane& plane, float x, float y, float level,
               SpeakerGains& gains)
{
    // Must start at zero: rows that do not play get no weight written, and the product then mutes
    // them.
    SpeakerGains weights{};
    zep_omc_int_point_panner_compute_gains_along_rows(plane, region.positions, gains, x);
    zep_omc_int_point_panner_compute_gains_between_rows(plane, region.positions, weights, y);
    // Touches this plane's speakers only, so the ceiling pass leaves the floor's gains intact.
    for (const uint8_t index : plane.speakers()) {
        gains[index] = gains[index] * weights[index] * level;
    }
}

}  // namespace

void zep_omc_int_point_panner_get_gains(const Region& region, const Position& position,
                                        bool elevation, SpeakerGains& gains, float y_ceiling,
                                        float y_floor)
{
    // Without elevation, or without a ceiling to rise to, the height counts as 0 and the floor
    // gets all the power.
    const bool can_rise = elevation && region.mode == PanningMode::room;
    const PairGains planes = pan_pair_clamped(can_rise ? position.z : 0);
    // Speakers that take no part are never written below, so old values would remain in the
    // product.
    gains = {};
    pan_plane(region, region.floor, position.x, y_floor, planes.first, gains);
    pan_plane(region, region.ceiling, position.x, y_ceiling, planes.second, gains);
}

void zep_omc_int_point_panner_compute_gains_along_rows(const Plane& plane,
                                                       std::span<const Position> positions,
                                                       SpeakerGains& gains, float x)
{
    for (uint32_t index = 0; index < plane.row_count; ++index) {
        const std::span<const uint8_t> row = plane.row(index);
        const auto x_of = [&](uint32_t place) { return positions[row[place]].x; };
        pan_over(row.size(), x, x_of,
                 [&](uint32_t place, float gain) { gains[row[place]] = gain; });
    }
}

void zep_omc_int_point_panner_compute_gains_between_rows(const Plane& plane,
                                                         std::span<const Position> positions,
                                                         SpeakerGains& weights, float y)
{
    // The first speaker stands for its row, which is why a row must not be empty.
    const auto y_of = [&](uint32_t row) { return positions[plane.row(row).front()].y; };
    pan_over(plane.row_count, y, y_of, [&](uint32_t row, float weight) {
        for (const uint8_t index : plane.row(row)) weights[index] = weight;
    });
}

}  // namespace omc
