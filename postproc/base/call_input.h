// What a prepare call registers for the processing call that follows it.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "zepdec/postproc.h"

namespace nuv {

// Linear coefficients of the stereo downmix.
struct DownmixGains {
    float centre = 0.3535f;
    float surround = 0.5f;
    float cross_surround = 0.25f;
    float lfe = 0.0f;
};

// The values that steer the features, each from 0 to 1. The defaults steer nothing.
struct ContentSteering {
    float leveler_weight = 1.0f;
    float ieq_weight = 1.0f;
    float speech_confidence = 0.0f;
    float music_score = 0.0f;  // quick to rise at the start; the dialogue enhancer backs off on it
    float music_confidence = 0.0f;
    float virtualizer_amount = 1.0f;
};

// A 3 x 3 rotation in Q14, row by row.
using Orientation = std::array<int32_t, NUV_TVOX_ORIENTATION_VALUES>;
inline constexpr Orientation kFacingForward{16384, 0, 0, 0, 16384, 0, 0, 0, 16384};

struct CallInput {
    const clvec_buffer* qmf = nullptr;  // null: the input is `pcm`
    tqs_buffer pcm{};
    uint32_t blocks = 0;
    uint32_t channels = 2;
    uint32_t layout = NUV_TVOX_LAYOUT_2_0;  // a known layout of `channels` channels
    DownmixGains downmix;
    // The caller's, in place of the instance's own analysis.
    std::optional<ContentSteering> steering;
    std::optional<nuv_tvox_drc_profile> drc_profile;
    Orientation orientation = kFacingForward;
};

}  // namespace nuv
