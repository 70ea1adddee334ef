// The broadband gain of a block, and where in the chain each part of it is applied.
//
// Attenuation is applied at the start of the chain, together with a fixed headroom; amplification
// waits for the output tail, where the regulator can see it coming. The limiter gives the headroom
// back.
#pragma once

#include <algorithm>

#include "postproc/base/level.h"

namespace nuv {

inline constexpr float kHeadroom = db_to_level(14);
inline constexpr float kLargestBoost = db_to_level(12);
inline constexpr float kLargestGain = db_to_level(44);

// The band level, behind the headroom, of a signal that leaves the limiter at full scale.
inline constexpr float kFullScaleLevel = -0.200158462f;

// All in the level unit.
struct GainBudget {
    float volmax_boost = 0;  // 0 while the leveler is off
    float boost = 0;         // that and the calibration boost
    float total = 0;         // that and the system gain

    float remaining = 0;  // the volume block may move gain between these two
    float applied = 0;

    // Books the attenuation as applied and returns it, headroom included.
    float spend_attenuation()
    {
        const float attenuation = std::min(remaining, 0.0f);
        applied += attenuation;
        remaining -= attenuation;
        return attenuation - kHeadroom;
    }

    float tail_gain() const { return std::min(remaining, kLargestGain); }
};

}  // namespace nuv
