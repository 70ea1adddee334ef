// How the surround decoder spreads one channel pair over a set of speakers, its "rows".
#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace nuv {

inline constexpr unsigned kMaxSurroundRows = 9;

// The ambience of the left and of the right input, then up to three decorrelated mixes of the two.
inline constexpr unsigned kExtractedSignals = 2;
inline constexpr unsigned kDecorrelatedSignals = 3;
inline constexpr unsigned kMaxAmbienceSignals = kExtractedSignals + kDecorrelatedSignals;

using AmbienceRow = std::array<float, kMaxAmbienceSignals>;
using AmbienceMatrix = std::array<AmbienceRow, kMaxSurroundRows>;

// An onset fades from the steady matrix to the transient one, which keeps to the front. The squares
// of each matrix sum to 2, and `correlation` is half the sum of their products: only then does the
// power hold during the fade.
struct AmbienceMix {
    unsigned signals;  // columns in use
    float correlation;
    AmbienceMatrix steady;
    AmbienceMatrix transient;
};

// Directions are counted in 1/1024 turn: 0 is the left input alone, 256 both in phase, 512 the
// right input alone and 768 both in opposite phase.
inline constexpr unsigned kDirectionBits = 10;

// Panning and spreading gains are stored at an eighth of their value.
inline constexpr float kStoredGainScale = 8;

// From the direct part of each input to the two speakers of a region.
struct RegionGains {
    float left_to_first;
    float left_to_second;
    float right_to_first;
    float right_to_second;
};

// The directions between two neighbouring speakers.
struct PanRegion {
    uint32_t end;  // exclusive
    unsigned first_row;
    unsigned second_row;
    RegionGains gains;
};

struct nuv_tvox_sd_spread {
    unsigned centre_row;
    unsigned left_row;
    unsigned right_row;
    float left_gain;
    float right_gain;
};

struct nuv_tvox_sd_matrix_set {
    unsigned rows;
    const nuv_tvox_sd_spread* spread;    // null without a centre row
    std::span<const PanRegion> regions;  // ascending, and up to a whole turn
    // Quarter turns of the direct signal, -1, 0 or 1: they undo those of a matrix encoder.
    std::array<int8_t, kMaxSurroundRows> phases;
    AmbienceMix full;
    AmbienceMix reduced;  // without decorrelated signals, for the virtualizers
};

// Rows come in pairs, left first; only the front of the F sets is left, centre, right. H adds a
// height pair at the end.
extern const nuv_tvox_sd_matrix_set kSetF5, kSetF5H;  // front with centre, surrounds
extern const nuv_tvox_sd_matrix_set kSetF7, kSetF7H;  // front with centre, sides, backs
extern const nuv_tvox_sd_matrix_set kSetQ4, kSetQ4H;  // front, surrounds
extern const nuv_tvox_sd_matrix_set kSetQ6, kSetQ6H;  // front, sides, backs
extern const nuv_tvox_sd_matrix_set kSetS4, kSetS4H;  // a surround pair to sides and backs
extern const nuv_tvox_sd_matrix_set kSetP2;           // any pair to itself and the heights

}  // namespace nuv
