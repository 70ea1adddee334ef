// The three groups into which the levelling stage sorts the channels.
#pragma once

namespace nuv {

inline constexpr unsigned kCentreGroup = 0;    // of a stereo signal: mid
inline constexpr unsigned kFrontGroup = 1;     // left, right and LFE; of a stereo signal: side
inline constexpr unsigned kSurroundGroup = 2;  // all the others
inline constexpr unsigned kChannelGroups = 3;

}  // namespace nuv
