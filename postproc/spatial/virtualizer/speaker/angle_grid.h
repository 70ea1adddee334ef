// Steers a pair's virtual angle, by interpolating between filters that are designed once each.
#pragma once

#include <optional>

#include "postproc/spatial/virtualizer/speaker/angle_filter_apply.h"

namespace nuv {

inline constexpr unsigned kGridAngles = 13;

// In degrees.
struct AngleSpan {
    int32_t speaker = 0;  // where the loudspeakers stand
    int32_t nominal = 0;  // where the pair belongs; no narrower

    bool operator==(const AngleSpan&) const = default;
};

struct nuv_tvox_angle_filter_grid {
    nuv_tvox_angle_filter_state state;
    AngleSpan span;
    std::array<int32_t, kGridAngles> angles;  // over the span, denser near the speakers
    std::array<std::optional<nuv_tvox_angle_filter>, kGridAngles> filters;  // made on first use
    nuv_tvox_angle_filter interpolated;
};

// Designs every filter of a span ahead of its use.
void prepare_angle_grid(nuv_tvox_angle_filter_grid& grid, const RateConfig& rate, AngleSpan span,
                        const LowFrequencyExponents* exponents);

// Filters the pair in place. Steering moves it from the speakers (0) to its nominal angle (1).
void NUV_TVOX_PVT_angle_filter_interpolate(nuv_tvox_angle_filter_grid& grid,
                                           const ChannelPair& pair, const RateConfig& rate,
                                           AngleSpan span, const LowFrequencyExponents* exponents,
                                           float steering);

}  // namespace nuv
