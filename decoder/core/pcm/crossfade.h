// The short cross-fade with which an output passes from one gain or signal path to another.
#pragma once

#include "common/const_math.h"

namespace omc {

inline constexpr int kCrossfadeLength = 32;

// A rising sin^2 in steps of 2^-15. Entries i and 31 - i add up to 1.
inline constexpr auto zep_omc_int_crossfade_win_32 =
    zep::ct::table<float, kCrossfadeLength>([](int i) {
        const double sine = zep::ct::sin_pi((i + 0.5) / (2 * kCrossfadeLength));
        return zep::ct::round(32768 * sine * sine) / 32768;
    });

// Sample `index` of the fade.
constexpr float crossfade(int index, float from, float to)
{
    return zep_omc_int_crossfade_win_32[index] * to +
           zep_omc_int_crossfade_win_32[kCrossfadeLength - 1 - index] * from;
}

}  // namespace omc
