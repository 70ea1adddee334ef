/*
 * Follows the centre group's level in each band, runs it through a band-pass at the pace of
 * syllables and picks a high or a low goal per band from the sign of the result. The goals are
 * smoothed over time, approached nonlinearly and blurred across neighbouring bands, and a
 * logarithm then turns the factors into gains scaled by the amount. The history lives in the
 * caller's state and advances by one block per call, so the blocks must come in order.
 */
#include "postproc/leveling/reverb_suppression.h"

#include "common/const_math.h"
#include "postproc/base/follower.h"
#include "postproc/leveling/bands/channel_groups.h"

namespace nuv {
namespace {

namespace ct = zep::ct;

struct BandPass {
    float gain;  // of the input, less the input two blocks ago
    std::array<float, 2> feedback;
};

struct Tuning {
    KneeFollower follower;
    BandPass syllables;
    float keep;  // of the smoothers of the factors and the amount
};

// The follower and the band-pass are our design; see docs/tables.md.
constexpr Tuning make_tuning(uint32_t base_rate)
{
    constexpr double kKneeDb = 2;
    constexpr double kFallHalfLife = 0.005;
    constexpr double kFastestFallDbPerSecond = 240;
    constexpr double kSlowestHz = 4;
    constexpr double kFastestHz = 8;
    constexpr double kSmoothingTime = 0.05;

    const double block = double{kBaseBlockFrames} / base_rate;
    // The geometric mean, about 5.7 Hz. The taps form a second-order band-pass with a gain of 1 at
    // this centre. Dividing them by 1 + width makes the tap of the current output 1, so it needs
    // no place in BandPass.
    const double centre = ct::sqrt(kSlowestHz * kFastestHz);
    const double width = ct::sin_pi(2 * centre * block) * (kFastestHz - kSlowestHz) / (2 * centre);
    const auto normalised = [width](double tap) { return static_cast<float>(tap / (1 + width)); };
    return {
        // The follower counts in half levels.
        .follower = knee_follower(db_to_level(-kFastestFallDbPerSecond * block / 2),
                                  1 - ct::exp2(-block / kFallHalfLife), db_to_level(kKneeDb / 2)),
        .syllables = {normalised(width),
                      {normalised(-2 * ct::cos_pi(2 * centre * block)), normalised(1 - width)}},
        .keep = static_cast<float>(ct::exp(-block / kSmoothingTime)),
    };
}

constexpr std::array<Tuning, kRateFamilies> kTunings{
    make_tuning(kBaseRates[0]), make_tuning(kBaseRates[1]), make_tuning(kBaseRates[2])};

constexpr float kAudibleLevel = db_to_level(-90);
constexpr float kIdleFactor = 0.158489f;   // -16 dB
constexpr float kFastestFall = 0.354813f;  // -9 dB per block
constexpr float kNeutralOffset = db_to_level(4.5);

// The bands that are audible and on the way up.
BandMask find_swelling_bands(nuv_tvox_rs_band_state& state, const BandPass& filter)
{
    // Counted from the audible level, so that the sign of the input tells whether a band is
    // audible. The filter also runs in inaudible bands, which keeps its history unbroken.
    const BandVector input = state.levels - kAudibleLevel;
    const BandVector output =
        filter.gain * (input - state.inputs[1]) -
        (filter.feedback[0] * state.outputs[0] + filter.feedback[1] * state.outputs[1]);
    state.inputs = {input, state.inputs[0]};
    state.outputs = {output, state.outputs[0]};
    return (input > 0) & (output > 0);
}

// Moves `factors` towards `goals`: most of a long way at once, and little of a short one.
BandVector approach(const BandVector& factors, const BandVector& goals)
{
    // From 0.5, a goal of 0.75 is approached to 0.667 in one step, but a goal of 0.51 only to
    // 0.501.
    const BandVector distance = goals - factors;
    const BandVector held_back = distance * (1 - sqrt(abs(distance)));
    // The small offset keeps the room above 0 when a factor has reached 1.
    const BandVector room = 1 - (factors - 0.0001f);
    const BandVector reached = goals * room - held_back;
    const BandVector whole = room - held_back;
    return select(reached <= 0, 0, select(whole <= reached, 1, reached / whole));
}

// The first and the last band stand in for those beyond them.
BandVector smooth_across_bands(const BandVector& factors, unsigned band_count)
{
    const float first = factors.values().front();
    const float last = factors.values()[band_count - 1];
    const BandVector used = first_bands(factors, band_count, last);
    // The weights add up to 1 (10 + 2 * 7.5 + 2 * 3 = 31), so factors that are equal in all bands
    // pass unchanged.
    return 10 / 31.0f * used +
           7.5f / 31 * (neighbours<-1>(used, first) + neighbours<1>(used, last)) +
           3 / 31.0f * (neighbours<-2>(used, first) + neighbours<2>(used, last));
}

}  // namespace

void suppress_reverberation(nuv_tvox_rs_band_state& state, const Block& block, GroupLevels& groups)
{
    const Tuning& tuning = kTunings[block.rate.family_index()];
    const unsigned bands = block.rate.band_count;

    follow(state.levels, groups.levels[kCentreGroup], tuning.follower);
    const BandVector goals = select(find_swelling_bands(state, tuning.syllables), 1, kIdleFactor);
    // The smoother never aims more than 9 dB below its present value. From 1 it heads for 0.355
    // and not yet for 0.158; below about 0.447 the idle factor itself becomes the aim.
    state.mean_factors =
        smoothed(state.mean_factors, max(state.mean_factors * kFastestFall, goals), tuning.keep);
    state.factors = smooth_across_bands(approach(state.factors, state.mean_factors), bands);

    const float amount = static_cast<float>(block.params.rs.amount) / 16;
    state.amount = (1 - tuning.keep) * amount + tuning.keep * state.amount;

    const BandVector doublings =
        band_log2(state.factors, [](Quad m, Quad e) { return cubic_log2(m, e); });
    // At an amount of 1, a factor of 1 gives +4.5 dB and the idle factor -11.5 dB. The amount
    // scales the level and not the factor, so 0.5 halves these decibels and 0 leaves the sound
    // unchanged.
    const BandVector gains =
        first_bands(state.amount * (doublings * kLevelPerDoubling + kNeutralOffset), bands);
    for (unsigned group = 0; group < groups.levels.group_count; ++group) {
        add_gains(groups, group, gains);
    }
}

}  // namespace nuv
