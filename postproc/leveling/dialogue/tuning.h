// The dialogue enhancer's constants that depend on the sample rate or on the amount. Lengths are
// in blocks; a coefficient named `keep` is the share of a state that one block leaves.
#pragma once

#include "postproc/base/rate_config.h"
#include "postproc/leveling/bands/band_vector.h"

namespace nuv {

// The longest of each length, that of 48 kHz.
inline constexpr unsigned kMostMeanBlocks = 50;
inline constexpr unsigned kMostSpreadBlocks = 4;
inline constexpr unsigned kMostSpectrumBlocks = 18;
inline constexpr unsigned kSpectraPerChangeWindow = 4;

// The share of a level step that the tracker takes, as a parabola in the size of the step.
struct TrackerSpeed {
    float quadratic;
    float linear;
    float constant;
};

struct AveragedFloorTuning {
    unsigned mean_blocks;
    unsigned spread_blocks;
    float variance_weight;
    float base_keep;
    float keep_per_spread;
};

struct MinimumFloorTuning {
    unsigned window_blocks;
    float keep;
};

struct BoostTuning {
    float peak_rise_keep;
    float peak_fall_keep;
    float keep;
    float decay_step;
    float fast_decay_step;
    float steered_hold;
};

struct DuckingTuning {
    float level_keep;
    float goal_keep;
    float step_scale;
    BandValues margins;  // by which the dialogue is to stand above the rest
};

struct DialogueTuning {
    TrackerSpeed rise;
    TrackerSpeed fall;
    unsigned spectrum_blocks;
    AveragedFloorTuning averaged_floor;
    MinimumFloorTuning minimum_floor;
    BoostTuning boost;
    DuckingTuning ducking;
};

const DialogueTuning& dialogue_tuning(const RateConfig& rate);

// A band is boosted by `slopes` (negative) times the distance of its level from twice `knees`.
struct AmountCurves {
    BandVector knees;
    BandVector slopes;
};

// `amount` is 0 to 16.
AmountCurves amount_curves(const RateConfig& rate, int32_t amount);

// The one value given between the ends of the curves: the deepest slope of amount 8 at 48 kHz,
// -56.72 dB.
inline constexpr float kMiddleAmountDeepestSlope = -0.4363f;

}  // namespace nuv
