// Pans a point at constant power: along the rows, between the rows, and between the two planes.
// Gains are indexed like the speakers of the region.
#pragma once

#include <span>

#include "decoder/objects/render/panner/region.h"

namespace omc {

// Each plane has its own depth for the point; position.y is not used.
void zep_omc_int_point_panner_get_gains(const Region& region, const Position& position,
                                        bool elevation, SpeakerGains& gains, float y_ceiling,
                                        float y_floor);

// The two steps write only the speakers that take part.

// Gives every row unit energy.
void zep_omc_int_point_panner_compute_gains_along_rows(const Plane& plane,
                                                       std::span<const Position> positions,
                                                       SpeakerGains& gains, float x);
// Gives every speaker the weight of its row.
void zep_omc_int_point_panner_compute_gains_between_rows(const Plane& plane,
                                                         std::span<const Position> positions,
                                                         SpeakerGains& weights, float y);

}  // namespace omc
