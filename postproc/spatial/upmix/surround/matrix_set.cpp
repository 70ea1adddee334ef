/*
 * Holds the constant sets that the surround decoder reads for each group of speakers. A Panning
 * carries the regions, phases and centre spread of the direct sound, and serves a set as well as
 * its variant with heights; no region names a height row, so the heights receive ambience alone.
 * make_set joins it to two ambience mixes, which are either ready tables or, through design_set,
 * computed from row groups. All of it is constexpr, so the pointers and spans in a set must refer
 * to objects with static storage.
 */
#include "postproc/spatial/upmix/surround/matrix_set.h"

#include "postproc/spatial/upmix/surround/ambience_design.h"

namespace nuv {
namespace {

// Each pans between the two speakers that it is named for.
constexpr RegionGains kLeftRight{0.125f, 0, 0, 0.125f};
// The same straight mapping as kLeftRight with the two rows swapped, for regions that run from
// right back to left.
constexpr RegionGains kRightLeft{0, 0.125f, 0.125f, 0};
constexpr RegionGains kLeftCentre{0.125f, 0, -0.125f, 0.1767767f};
constexpr RegionGains kCentreRight{0.1767767f, -0.125f, 0, 0.125f};
// Beyond 512 the left level counts as negative. At 679 it is about -0.49 against 0.87, so the
// right speaker has faded to 0 and the surround has reached 1.
constexpr RegionGains kRightRs{0.2211568f, -0.254038f, 0.125f, 0};
constexpr RegionGains kRsLs{0.119252f, 0.2109872f, 0.2109872f, 0.1192521f};
constexpr RegionGains kLsLeft{0, 0.125f, -0.2540381f, 0.2211569f};
constexpr RegionGains kRsRb{0.6813565f, -0.7507913f, 0.5286943f, -0.4243547f};
constexpr RegionGains kRbLb{0.3085298f, 0.3976188f, 0.3976188f, 0.3085298f};
constexpr RegionGains kLbLs{-0.4243539f, 0.5286936f, -0.7507902f, 0.6813556f};
// With a surround pair as the input.
constexpr RegionGains kRearLsLb{0.125f, 0, -0.2165064f, 0.25f};
constexpr RegionGains kRearLbRb{0.2165063f, -0.125f, -0.125f, 0.2165063f};
constexpr RegionGains kRearRbRs{0.25f, -0.2165064f, 0, 0.125f};

// clang-format off
constexpr PanRegion kF5Regions[]{
    {256, 0, 1, kLeftCentre}, {512, 1, 2, kCentreRight}, {679, 2, 4, kRightRs},
    {856, 4, 3, kRsLs}, {1024, 3, 0, kLsLeft},
};
// Neighbouring regions share a speaker, which has the full gain at their common end, so a moving
// sound does not jump there. find_region falls back on the last entry, which therefore has to
// reach 1024.
constexpr PanRegion kF7Regions[]{
    {256, 0, 1, kLeftCentre}, {512, 1, 2, kCentreRight}, {679, 2, 4, kRightRs},
    {727, 4, 6, kRsRb}, {808, 6, 5, kRbLb}, {856, 5, 3, kLbLs}, {1024, 3, 0, kLsLeft},
};
constexpr PanRegion kQ4Regions[]{
    {512, 0, 1, kLeftRight}, {679, 1, 3, kRightRs}, {856, 3, 2, kRsLs}, {1024, 2, 0, kLsLeft},
};
constexpr PanRegion kQ6Regions[]{
    {512, 0, 1, kLeftRight}, {679, 1, 3, kRightRs},
    {727, 3, 5, kRsRb}, {808, 5, 4, kRbLb}, {856, 4, 2, kLbLs}, {1024, 2, 0, kLsLeft},
};
// Below 512 the sound travels from the left side through both backs to the right side. Above it,
// with the inputs in opposite phase, each input goes straight to its own side.
constexpr PanRegion kS4Regions[]{
    {170, 0, 2, kRearLsLb}, {341, 2, 3, kRearLbRb}, {512, 3, 1, kRearRbRs},
    {1024, 1, 0, kRightLeft},
};
// Both regions send each input to its own speaker at a gain of 1, so the direct sound keeps its
// place in every direction.
constexpr PanRegion kP2Regions[]{{512, 0, 1, kLeftRight}, {1024, 1, 0, kRightLeft}};
// clang-format on

constexpr nuv_tvox_sd_spread kSpread{1, 0, 2, 0.125f, 0.125f};

// What a set shares with its variant that has heights.
struct Panning {
    const nuv_tvox_sd_spread* spread;
    std::span<const PanRegion> regions;
    std::array<int8_t, kMaxSurroundRows> phases;
};

// The left and right surrounds turn in opposite ways. Rows past the end of the list get 0, which
// covers the heights.
constexpr Panning kF5Panning{&kSpread, kF5Regions, {0, 0, 0, 1, -1}};
constexpr Panning kF7Panning{&kSpread, kF7Regions, {0, 0, 0, 1, -1, 1, -1}};
constexpr Panning kQ4Panning{nullptr, kQ4Regions, {0, 0, 1, -1}};
constexpr Panning kQ6Panning{nullptr, kQ6Regions, {0, 0, 1, -1, 1, -1}};
constexpr Panning kS4Panning{nullptr, kS4Regions, {}};
constexpr Panning kP2Panning{nullptr, kP2Regions, {}};

constexpr nuv_tvox_sd_matrix_set make_set(const Panning& panning, unsigned rows,
                                          const AmbienceMix& full, const AmbienceMix& reduced)
{
    return {rows, panning.spread, panning.regions, panning.phases, full, reduced};
}

constexpr nuv_tvox_sd_matrix_set design_set(const Panning& panning,
                                            std::initializer_list<RowGroup> groups,
                                            unsigned full_signals, float full_correlation,
                                            float reduced_correlation)
{
    // Both designs get the same groups, so the row count of the full one serves the reduced one
    // too.
    const AmbienceDesign full(groups, full_signals, kF5Full, kP2Full);
    const AmbienceDesign reduced(groups, kExtractedSignals, kF5Reduced, kP2Reduced);
    return make_set(panning, full.rows(), full.tuned_to(full_correlation),
                    reduced.tuned_to(reduced_correlation));
}

}  // namespace

// The extern declarations in the header give these sets external linkage; as plain constants they
// would stay private to this file.
constexpr nuv_tvox_sd_matrix_set kSetF5 = make_set(kF5Panning, 5, kF5Full, kF5Reduced);
constexpr nuv_tvox_sd_matrix_set kSetP2 = make_set(kP2Panning, 4, kP2Full, kP2Reduced);

using enum RowGroup;

// The order of the groups must agree with the row numbers in the regions: a front with centre
// takes rows 0 to 2, the surrounds 3 and 4, the backs come next and the heights last.
constexpr nuv_tvox_sd_matrix_set kSetF5H =
    design_set(kF5Panning, {front_with_centre, surrounds, heights}, 5, 0.7848234f, 0.8321521f);
constexpr nuv_tvox_sd_matrix_set kSetF7 =
    design_set(kF7Panning, {front_with_centre, surrounds, backs}, 5, 0.8044639f, 0.8226602f);
// The largest set: its 3 + 2 + 2 + 2 rows fill kMaxSurroundRows.
constexpr nuv_tvox_sd_matrix_set kSetF7H = design_set(
    kF7Panning, {front_with_centre, surrounds, backs, heights}, 5, 0.7780507f, 0.8104953f);
constexpr nuv_tvox_sd_matrix_set kSetQ4 =
    design_set(kQ4Panning, {front, surrounds}, 4, 0.8168012f, 0.8580678f);
constexpr nuv_tvox_sd_matrix_set kSetQ4H =
    design_set(kQ4Panning, {front, surrounds, heights}, 4, 0.779164f, 0.827472f);
constexpr nuv_tvox_sd_matrix_set kSetQ6 =
    design_set(kQ6Panning, {front, surrounds, backs}, 5, 0.7785464f, 0.818626f);
constexpr nuv_tvox_sd_matrix_set kSetQ6H =
    design_set(kQ6Panning, {front, surrounds, backs, heights}, 5, 0.7544992f, 0.8077794f);
// At equal power, a correlation of 1 means that the steady and the transient matrix are the same,
// so an onset does not move this ambience.
constexpr nuv_tvox_sd_matrix_set kSetS4 = design_set(kS4Panning, {held_sides, held_backs}, 4, 1, 1);
constexpr nuv_tvox_sd_matrix_set kSetS4H =
    design_set(kS4Panning, {held_sides, held_backs, heights}, 4, 0.8972682f, 0.8943306f);

}  // namespace nuv
