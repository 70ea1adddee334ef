// The three groups into which the levelling stage sorts the channels.
#pragma once

#include "postproc/base/layout.h"

namespace nuv {

inline constexpr unsigned kCentreGroup = 0;    // of a stereo signal: mid
inline constexpr unsigned kFrontGroup = 1;     // left, right and LFE; of a stereo signal: side
inline constexpr unsigned kSurroundGroup = 2;  // all the others
inline constexpr unsigned kChannelGroups = 3;

// The groups that a layout fills. Up to stereo only mid and side, of which mono has a silent side.
constexpr unsigned count_groups(ChannelLayout layout)
{
    constexpr unsigned kMidAndSide = 2;
    return layout.ear_level > kStereo.ear_level ? kChannelGroups : kMidAndSide;
}

}  // namespace nuv
