// What follows each virtualizer that renders to two channels: the blend with an unprocessed stereo
// input, and a plain downmix of the bands above the hybrid ones.
#pragma once

#include "postproc/base/block.h"
#include "postproc/base/level.h"

namespace nuv {

struct StereoLevels {
    // Makes the virtualized signal as loud as the input that it is blended with.
    float blend_gain;
    float log2_gain_per_level;
    float upper_gain;
    float upper_gain_48k_family;  // at 96 and 192 kHz
};

inline constexpr StereoLevels kBasicHeadphoneLevels{0.8918227f, kLog2GainPerLevel, 0.0724375f,
                                                    0.0724375f};
inline constexpr StereoLevels kAdvancedHeadphoneLevels{0.7501074f, kLog2GainPerLevel, 0.0724375f,
                                                       0.0019953125f};
inline constexpr StereoLevels kAdvancedSpeakerLevels{0.7501099f, kFineLog2GainPerLevel, 0.199525f,
                                                     0.1259f};

// The hybrid bands hold the two channels, while the layout is still that of the upper bands.
void finish_stereo(Block& block, const StereoLevels& levels, bool blends);

}  // namespace nuv
