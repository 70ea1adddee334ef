// A class model: a sum of soft thresholds on single features, followed by a logistic.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "postproc/base/rate_config.h"

namespace nuv {

inline constexpr uint32_t kMiModelTerms = 500;
inline constexpr uint16_t kMiWidestClip = 11;

// weight / 64 * clamp(2^(17 - clip_exponent) * scale * (value - offset), -1, 1)
struct MiModelTerm {
    uint16_t feature;
    uint16_t clip_exponent;  // 0 to kMiWidestClip
    float scale;
    float weight;
    float offset;
};

// With S the sum of the terms, the log-odds of the class are -256 * slope * S + bias_log_odds().
struct nuv_tvox_mi_class_model {
    float bias_log_odds() const;

    uint32_t count;
    float slope;
    float bias;
    std::array<MiModelTerm, kMiModelTerms> terms;
};

enum class MiModel : size_t {
    speech,
    music,
    effects,
    noise,
    music_mode,  // a second stage on the four scores above, for the leveler's music mode
    binaural,
    music_present,  // also under speech
};
inline constexpr size_t kMiModels = 7;

// Trained by tools/train; see docs/content-analysis.md.
extern const nuv_tvox_mi_class_model kMiClassModels[kMiModels][kRateFamilies];

// The confidence in the class, 0 to 1; finite whatever the features are.
float mi_evaluate(const nuv_tvox_mi_class_model& model, std::span<const float> features);

// 1 / (1 + e^(16 * x)) for x in -1..1; it levels off near 1e-6 from either end.
float mi_logistic(float x);

}  // namespace nuv
