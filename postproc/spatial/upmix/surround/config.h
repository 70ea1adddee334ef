// The configurations of the surround decoder: which channel pairs it spreads, and where to.
#pragma once

#include "postproc/spatial/upmix/surround/matrix_set.h"

namespace nuv {

inline constexpr unsigned kMaxSurroundStages = 3;
inline constexpr unsigned kMaxSurroundOutputs = 10;

struct nuv_tvox_sd_stage {
    const nuv_tvox_sd_matrix_set* set;
    // Channels as they were before the first stage.
    unsigned left_input;
    unsigned right_input;
    std::array<uint8_t, kMaxSurroundRows> row_channels;
};

// An output channel is the sum of the rows that name it, and of its input unless a stage took that.
struct nuv_tvox_sd_config {
    unsigned input_channels;
    unsigned output_channels;
    float gain;  // on the rows; 1 wherever an input passes through
    unsigned stage_count;
    std::array<nuv_tvox_sd_stage, kMaxSurroundStages> stage_list;

    std::span<const nuv_tvox_sd_stage> stages() const { return {stage_list.data(), stage_count}; }
};

extern const nuv_tvox_sd_config kStereoTo5_1, kStereoTo7_1, kStereoTo5_1_2, kStereoTo7_1_2;

// The variants for the dialogue enhancer add nothing to the centre, in which it looks for speech,
// and always take the ambience out of the front pair.
extern const nuv_tvox_sd_config k5_1Resteer, k5_1ResteerDialog;
extern const nuv_tvox_sd_config k5_1To7_1, k5_1To7_1Dialog;
extern const nuv_tvox_sd_config k5_1To5_1_2, k5_1To5_1_2Dialog;
extern const nuv_tvox_sd_config k5_1To7_1_2, k5_1To7_1_2Dialog;
extern const nuv_tvox_sd_config k7_1Resteer, k7_1ResteerDialog;
extern const nuv_tvox_sd_config k7_1To5_1_2, k7_1To5_1_2Dialog;
extern const nuv_tvox_sd_config k7_1To7_1_2, k7_1To7_1_2Dialog;

}  // namespace nuv
