// The low-pass prototypes, as cosine series that serve any band count M. They are our own design;
// docs/tables.md has their figures.
#pragma once

#include <array>

namespace tqs {

// Symmetric, of P periods: p[n] = sum of c[k] cos(pi k ((n + 1) / M - P) / P) for n < 2PM - 1, and
// a last tap of 0.
inline constexpr std::array kFivePeriodSeries{
    0.14136782,  0.27885724, 0.24256701,  0.14546622,  0.04731964,  0.00551833,
    -0.00027803, 0.00015380, -0.00008575, 0.00003408,  -0.00005356, 0.00002173,
    -0.00005522, 0.00008325, -0.00005780, -0.00000925,
};

// zepdec-prototype 4 12 1.25 0.3
inline constexpr std::array kFourPeriodSeries{
    0.17654016, 0.33917735, 0.25001504,  0.09979426, 0.01262520,  -0.00011226,
    0.00000291, 0.00001168, -0.00020458, 0.00001282, -0.00002282, 0.00001235,
};

// Asymmetric, of 10M taps and a round-trip delay of 4M:
// h[10M - 1 - n] = sum of c[k] cos(pi k (n + 1/2) / 10M).
inline constexpr std::array kLowDelaySeries{
    0.14108516,  0.19866894,  -0.00602530, -0.21468170, -0.26597158, -0.09249505,
    0.09692061,  0.11042003,  0.04112195,  0.00478593,  -0.00483462, -0.00685586,
    -0.00335453, -0.00055619, -0.00021247, -0.00006201, 0.00012037,  0.00004288,
    0.00025905,  0.00042463,  0.00041141,  0.00035924,  0.00017344,  -0.00000841,
};

}  // namespace tqs
