// The eight wide bands, up to about 8 kHz, in which energy and spectral shape are measured.
#pragma once

#include <array>

#include "postproc/base/rate_config.h"

namespace nuv {

inline constexpr size_t kMiWideBands = 8;

struct MiBandSplit {
    std::array<unsigned, kMiWideBands + 1> edges;  // hybrid bands
    unsigned bass_end;                             // the bass runs from hybrid band 1 up to here
};

inline constexpr std::array<MiBandSplit, kRateFamilies> kMiBandSplits{{
    {{0, 5, 10, 15, 18, 20, 23, 28, 34}, 5},
    {{0, 6, 12, 15, 18, 21, 24, 29, 36}, 5},
    {{0, 7, 14, 17, 20, 24, 29, 36, 45}, 7},
}};

}  // namespace nuv
