// Keeps the leveler from pulling up background noise: it watches for long stretches of nothing but
// a steady, quiet floor, and then takes the leveler's boost and the make-up gain away.
#pragma once

#include "postproc/leveling/volume/analysis.h"

namespace nuv {

// The most loudness that a background is allowed in each band.
// clang-format off
inline constexpr BandValues kBackgroundCaps{
    0.258186f, 0.36833f, 0.421715f, 0.435188f, 0.454031f, 0.451003f, 0.442377f,
    0.437778f, 0.459787f, 0.458008f, 0.467613f, 0.460866f, 0.457026f, 0.448791f,
    0.441916f, 0.445847f, 0.442286f, 0.431819f, 0.434307f, 0.360185f};
// clang-format on

struct nuv_tvox_volume_steering_state {
    enum class Phase { programme, waiting, background, returning };

    BandVector levels = kSilenceLevel;

    // Two specific loudnesses of the quiet blocks: the lowest, and the usual one.
    BandVector floor = kBackgroundCaps;
    bool restarts_floor = true;
    uint32_t floor_blocks = 0;
    uint32_t settled_blocks = 0;
    BandVector long_term = 0;
    bool restarts_long_term = true;
    // The logarithms of their noise estimates, smoothed, and by how much the second is higher.
    float log_floor = 0;
    float log_long_term = 0;
    float spread = 1;

    Phase phase = Phase::programme;
    uint32_t quiet_blocks = 0;
    float programme_weight = 1;   // falls to 0 in the background phase
    float background_weight = 0;  // what the leveler keeps of its gain even then
};

void watch_background(nuv_tvox_volume_steering_state& state, const VolumeAnalysis& analysis,
                      const nuv_tvox_volume_rate_params& params);

// The share of its gain that the leveler keeps, 0 to 1. `content_weight` is the content analysis's
// own opinion of it, or negative without one.
float steering_weight(const nuv_tvox_volume_steering_state& state, const VolumeAnalysis& analysis,
                      float content_weight);

}  // namespace nuv
