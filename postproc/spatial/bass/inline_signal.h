// The signal in which the inline variant makes its harmonics: complex, and with enough samples per
// slot to hold the fourth harmonic of QMF band 0.
#pragma once

#include <array>

#include "postproc/base/dimensions.h"

namespace nuv {

inline constexpr unsigned kBassOversampling = 8;
inline constexpr unsigned kBassSamplesPerBlock = kSlotsPerBlock * kBassOversampling;

using BassSamples = std::array<float, kBassSamplesPerBlock>;

struct BassSignal {
    BassSamples re;
    BassSamples im;
};

}  // namespace nuv
