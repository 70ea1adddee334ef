// The volume block's smoothers: of band levels in time, of gains across the bands, and of a gain
// together with the loudness that it belongs to.
#pragma once

#include "postproc/base/follower.h"
#include "postproc/leveling/volume/loudness_curves.h"

namespace nuv {

// A level follower with coefficients of its own in every band.
using BandFollowers = RiseFallFollowerOf<BandValues>;

// Moves `state` towards `input` and returns it. `reset` makes it jump there.
const BandVector& NUV_TVOX_PVT_band_levels_smooth(const BandVector& input, bool reset,
                                                  const BandFollowers& followers,
                                                  BandVector& state);

// The same, by `fast` in the bands whose input is more than `threshold` above the state.
const BandVector& NUV_TVOX_PVT_band_levels_track(const BandVector& input, bool reset,
                                                 const BandFollowers& fast,
                                                 const BandFollowers& slow, BandVector& state,
                                                 float threshold);

struct SpreadingFilter {
    std::array<float, 5> taps;  // for a band itself, then for its neighbours on both sides
    BandValues weights;         // make up for the taps that fall outside the bands
    unsigned band_count;
};

BandVector NUV_TVOX_PVT_band_values_spread(const SpreadingFilter& filter, const BandVector& input);

// Unlike a plain clamp it is defined for `low` above `high`: the lower bound is tried first.
inline BandVector NUV_TVOX_PVT_bands_clamp(const BandVector& values, float low, float high)
{
    return select(values >= low, min(values, high), low);
}

// One step of a smoother whose two weights add up to kAlmostOne.
template <class Value, class Keep>
ZEP_INLINE Value settle(const Value& state, const Value& input, const Keep& keep)
{
    return keep * state + (kAlmostOne - keep) * input;
}

// The share of the leveler's gain that one block keeps.
struct nuv_tvox_leveler_time_coefs {
    float attack;
    float fast_attack;  // for a jump of more than one doubling of loudness
    float release;
    float fast_release;  // for a drop of at least one doubling
    // After a peak, while the smoothed loudness is still above that of the programme.
    float recovery;
    float fast_recovery;
};

// How the smoother is to release in this block.
struct ReleaseControl {
    float release;
    float fast_release;
    float quiet_start;  // in place of `release` while loudness and gain both rise
    bool allows_fast_release;
    bool is_long_quiet;  // a falling gain is released at the full rate
    bool is_quiet_start;
};

template <class Value>
struct GainPair {
    Value loudness = kNoLoudness;
    Value gain = 0;
};

// Moves both values of `pair` by the same share. `recovery`, 0 to 1, speeds up the release.
// Value is float or BandVector.
template <class Value>
void NUV_TVOX_PVT_gain_pair_smooth(const nuv_tvox_leveler_time_coefs& coefs,
                                   const ReleaseControl& control, GainPair<Value>& pair,
                                   const GainPair<Value>& target, const Value& recovery);

}  // namespace nuv
