/*
 * Finds the gains that place a mono program at a point on a circle of speakers. The position is
 * counted in 240 or 256 steps, so tables and places come in pairs indexed by PanScale. Each main
 * layout except mono has a list of arcs, and pan_gains() picks the one that started most recently
 * before the position, going clockwise. That arc's cosine law, read forwards for the speaker being
 * left and backwards for the one being approached, gives two gains whose squares add up to about
 * 1.
 */
#include "decoder/api/mixer/panning.h"

#include <algorithm>
#include <cmath>

#include "common/const_math.h"

namespace omc {
namespace {

// A quarter cosine from 0.5 down to 0, with both ends included, hence Steps + 1 entries. Read
// backwards it is the matching sine: halfway, both readings give 0.354, or 0.707 once doubled.
template <int Steps>
constexpr auto kQuarterCosine = zep::ct::table<float, Steps + 1>([](int step) {
    return 0.5 * zep::ct::cos_pi(step / (2.0 * Steps));
});

}  // namespace

// The number is the length of the arc in steps of its own scale. The two of a pair cover nearly
// the same angle: 20 of 240 steps are 30 degrees, and 21 of 256 are 29.5.
constexpr PanTable zep_omc_int_msmix_zep_pan_CNTR_RGHT = kQuarterCosine<20>;
constexpr PanTable zep_omc_int_msmix_pes_pan_CNTR_RGHT = kQuarterCosine<21>;
constexpr PanTable zep_omc_int_msmix_zep_pan_LEFT_RGHT = kQuarterCosine<40>;
constexpr PanTable zep_omc_int_msmix_pes_pan_LEFT_RGHT = kQuarterCosine<42>;
constexpr PanTable zep_omc_int_msmix_zep_pan_RIGHT_MSUR = kQuarterCosine<100>;
constexpr PanTable zep_omc_int_msmix_pes_pan_RIGHT_MSUR = kQuarterCosine<107>;
constexpr PanTable zep_omc_int_msmix_zep_pan_RIGHT_RSUR_5_1 = kQuarterCosine<53>;
constexpr PanTable zep_omc_int_msmix_pes_pan_RIGHT_RSUR_5_1 = kQuarterCosine<57>;
constexpr PanTable zep_omc_int_msmix_zep_pan_RIGHT_RSUR_7_1 = kQuarterCosine<46>;
constexpr PanTable zep_omc_int_msmix_pes_pan_RIGHT_RSUR_7_1 = kQuarterCosine<50>;
constexpr PanTable zep_omc_int_msmix_zep_pan_RSUR_RAUX = kQuarterCosine<29>;
constexpr PanTable zep_omc_int_msmix_pes_pan_RSUR_RAUX = kQuarterCosine<30>;
constexpr PanTable zep_omc_int_msmix_zep_pan_RSUR_LSUR = kQuarterCosine<94>;
constexpr PanTable zep_omc_int_msmix_pes_pan_RSUR_LSUR = kQuarterCosine<100>;
constexpr PanTable zep_omc_int_msmix_zep_pan_RAUX_LAUX = kQuarterCosine<50>;
constexpr PanTable zep_omc_int_msmix_pes_pan_RAUX_LAUX = kQuarterCosine<54>;

namespace {

// Indexed by PanScale, so the bitstream value must come first in every pair.
template <class T>
using PerScale = std::array<T, 2>;

constexpr PerScale<PanTable> kFrontHalf{zep_omc_int_msmix_zep_pan_CNTR_RGHT,
                                        zep_omc_int_msmix_pes_pan_CNTR_RGHT};
constexpr PerScale<PanTable> kFrontPair{zep_omc_int_msmix_zep_pan_LEFT_RGHT,
                                        zep_omc_int_msmix_pes_pan_LEFT_RGHT};
constexpr PerScale<PanTable> kSideToBackCentre{zep_omc_int_msmix_zep_pan_RIGHT_MSUR,
                                               zep_omc_int_msmix_pes_pan_RIGHT_MSUR};
constexpr PerScale<PanTable> kSideOf5{zep_omc_int_msmix_zep_pan_RIGHT_RSUR_5_1,
                                      zep_omc_int_msmix_pes_pan_RIGHT_RSUR_5_1};
constexpr PerScale<PanTable> kSideOf7{zep_omc_int_msmix_zep_pan_RIGHT_RSUR_7_1,
                                      zep_omc_int_msmix_pes_pan_RIGHT_RSUR_7_1};
constexpr PerScale<PanTable> kSurroundToBack{zep_omc_int_msmix_zep_pan_RSUR_RAUX,
                                             zep_omc_int_msmix_pes_pan_RSUR_RAUX};
constexpr PerScale<PanTable> kSurroundPair{zep_omc_int_msmix_zep_pan_RSUR_LSUR,
                                           zep_omc_int_msmix_pes_pan_RSUR_LSUR};
constexpr PerScale<PanTable> kBackPair{zep_omc_int_msmix_zep_pan_RAUX_LAUX,
                                       zep_omc_int_msmix_pes_pan_RAUX_LAUX};

// Places on the circle, clockwise.
constexpr PerScale<int> kAtCentre{0, 0};
// Places and law lengths have to fit together: right at 20 plus the 46 steps of kSideOf7 is 66,
// where the next arc of that layout starts.
constexpr PerScale<int> kAtRight{20, 21};
constexpr PerScale<int> kAtRightSurroundOf7{66, 71};
constexpr PerScale<int> kAtRightSurroundOf5{73, 78};
constexpr PerScale<int> kAtRightBack{95, 101};
// The right speaker mirrored to the rear: 120 - 20 and 128 - 21.
constexpr PerScale<int> kBehindRight{100, 107};
constexpr PerScale<int> kBehind{120, 128};
constexpr PerScale<int> kAtLeftBack{145, 155};
// On the bitstream scale this is not the mirror of the right surround: the sound rests in the left
// surround from 167 to 174, and has not quite reached the left speaker at 220.
constexpr PerScale<int> kAtLeftSurroundOf5{174, 178};
constexpr PerScale<int> kAtLeftSurroundOf7{174, 185};
constexpr PerScale<int> kAtLeft{220, 235};

// From its start the sound moves from one speaker to the other for as many steps as the law has,
// and stays there until the next arc starts.
struct Arc {
    PerScale<int> start;
    MixSlot from;
    MixSlot to;
    const PerScale<PanTable>& law;
};

// This arc runs through the zero point: 220 + 40 is 260, which is 20 on the bitstream circle.
constexpr Arc kLeftToRight{kAtLeft, kMixL, kMixR, kFrontPair};
constexpr Arc kLeftToCentre{kAtLeft, kMixL, kMixC, kFrontHalf};
constexpr Arc kCentreToRight{kAtCentre, kMixC, kMixR, kFrontHalf};
// A layout with one surround channel keeps it in the left surround slot.
constexpr Arc kRightToSingle{kAtRight, kMixR, kMixLs, kSideToBackCentre};
constexpr Arc kSingleToLeft{kBehind, kMixLs, kMixL, kSideToBackCentre};
constexpr Arc kRightToSurround{kAtRight, kMixR, kMixRs, kSideOf5};
constexpr Arc kAcrossSurrounds{kAtRightSurroundOf5, kMixRs, kMixLs, kSurroundPair};
constexpr Arc kSurroundToLeft{kAtLeftSurroundOf5, kMixLs, kMixL, kSideOf5};

// Without surrounds, the rear is mirrored to the front.
constexpr Arc kArcs20[]{kLeftToRight, {kBehindRight, kMixR, kMixL, kFrontPair}};
constexpr Arc kArcs30[]{kLeftToCentre,
                        kCentreToRight,
                        {kBehindRight, kMixR, kMixC, kFrontHalf},
                        {kBehind, kMixC, kMixL, kFrontHalf}};
constexpr Arc kArcs21[]{kLeftToRight, kRightToSingle, kSingleToLeft};
constexpr Arc kArcs31[]{kLeftToCentre, kCentreToRight, kRightToSingle, kSingleToLeft};
constexpr Arc kArcs22[]{kLeftToRight, kRightToSurround, kAcrossSurrounds, kSurroundToLeft};
constexpr Arc kArcs32[]{kLeftToCentre, kCentreToRight, kRightToSurround, kAcrossSurrounds,
                        kSurroundToLeft};
constexpr Arc kArcs34[]{kLeftToCentre,
                        kCentreToRight,
                        {kAtRight, kMixR, kMixRs, kSideOf7},
                        {kAtRightSurroundOf7, kMixRs, kMixRb, kSurroundToBack},
                        {kAtRightBack, kMixRb, kMixLb, kBackPair},
                        {kAtLeftBack, kMixLb, kMixLs, kSurroundToBack},
                        {kAtLeftSurroundOf7, kMixLs, kMixL, kSideOf7}};

// By acmod. Mono has no arcs, so pan_gains() must return before it searches the list.
constexpr std::array<std::span<const Arc>, kMixAcmodCount> kArcsByAcmod{
    {kArcs20, {}, kArcs20, kArcs30, kArcs21, kArcs31, kArcs22, kArcs32, kArcs34}};

float speaker_gain(float table_value)
{
    // The tables hold half gains, so 32768 rather than 16384 gives the gain in units of 2^-14. A
    // table value of 0.5 becomes exactly 1.
    return std::round(32768 * table_value) / 16384;
}

}  // namespace

PerMixSlot<float> pan_gains(int main_acmod, PanScale scale, int pan)
{
    PerMixSlot<float> gains{};
    if (main_acmod == kMixAcmodMono) {
        gains[kMixC] = 1;
        return gains;
    }
    const auto column = static_cast<size_t>(scale);
    const auto steps_into = [&](const Arc& arc) {
        // Adding a full circle keeps the remainder from being negative: position 10 lies (10 - 220
        // + 240) % 240 = 30 steps into an arc that starts at 220.
        return static_cast<size_t>((pan - arc.start[column] + pan_steps(scale)) % pan_steps(scale));
    };
    const std::span<const Arc> arcs = kArcsByAcmod[main_acmod];
    // The smallest distance marks the arc that started last, so the lists need no sorting. At 10
    // in 3/2, the arc from the centre wins with 10 steps over the 30 of the one from the left.
    const Arc& arc = *std::min_element(arcs.begin(), arcs.end(), [&](const Arc& a, const Arc& b) {
        return steps_into(a) < steps_into(b);
    });
    const PanTable law = arc.law[column];
    const size_t length = law.size() - 1;
    // Past the end of the law the sound rests at `to`. In stereo, 60 is 80 steps into the arc from
    // the left, which is cut to 40 and gives left 0 and right 1.
    const size_t step = std::min(steps_into(arc), length);
    gains[arc.from] = speaker_gain(law[step]);
    gains[arc.to] = speaker_gain(law[length - step]);
    return gains;
}

}  // namespace omc
