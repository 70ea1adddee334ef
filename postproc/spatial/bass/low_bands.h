// The low hybrid bands as both variants of the virtual bass see them: where the bass is found, and
// which bands a mix range opens to the harmonics.
//
// Frequencies count in steps of the sub-bands of QMF band 0, 1/512 of the base rate.
#pragma once

#include <array>
#include <cstdint>

#include "postproc/base/dimensions.h"

namespace nuv {

// Mode n makes the harmonics of orders 2 to n + 1; mode 0 only delays.
inline constexpr unsigned kLowestHarmonic = 2;
inline constexpr unsigned kHarmonicOrders = 3;

// The hybrid bands that hold the positive frequencies of QMF band 0, rising.
inline constexpr unsigned kBassSubBands = 6;
inline constexpr std::array<unsigned, kBassSubBands> kBassSubBandPositions{0, 2, 4, 6, 7, 9};
// The mirror images of the first two, which are stored conjugated.
inline constexpr std::array<unsigned, 2> kMirroredSubBandPositions{1, 3};

struct MixBand {
    uint32_t first_step;
    uint32_t last_step;
    float centre;  // its frequency in steps, as the roll-off reckons it
};

// The hybrid sub-bands, then QMF bands 3 to 7.
inline constexpr unsigned kMixBandCount = kHybridSubBands + 5;
// clang-format off
inline constexpr std::array<MixBand, kMixBandCount> kMixBands{{
    {0, 0, 1},       {0, 0, 1},       {1, 1, 2},       {1, 1, 2},
    {2, 2, 3},       {2, 3, 3.5f},    {3, 3, 4},       {4, 4, 5},
    {4, 5, 5.5f},    {5, 5, 6},       {6, 7, 7.5f},    {6, 7, 7.5f},
    {8, 9, 9.5f},    {8, 9, 9.5f},    {10, 11, 11.5f}, {12, 13, 13.5f},
    {12, 14, 14.5f}, {16, 18, 18.5f}, {20, 22, 22.5f}, {24, 26, 26.5f}, {24, 30, 30.5f}}};
// clang-format on

struct MixRange {
    uint32_t first_step;
    uint32_t last_step;

    constexpr bool contains(unsigned band) const
    {
        return first_step <= kMixBands[band].first_step && kMixBands[band].last_step <= last_step;
    }
};

}  // namespace nuv
