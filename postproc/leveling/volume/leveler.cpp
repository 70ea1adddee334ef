#include "postproc/leveling/volume/leveler.h"

#include <limits>

namespace nuv {
namespace {

using State = nuv_tvox_volume_gain_state;

// The gains that one group is heading for.
struct Goals {
    BandVector bands;
    float broadband = 0;
};

// The curve sees a group or a band as the programme would be if it were as far from its own
// long-term loudness. That keeps the balance of the groups and the timbre.
Goals read_curve(const LevelerSettings& settings, const Loudness& now, const Loudness& slow,
                 float programme_loudness, float smoothed_loudness)
{
    const nuv_tvox_leveler_curve& curve = settings.curve;
    const float usual = programme_loudness + (settings.programme_gain - kReferenceLoudness);
    const BandVector inputs = clamp(usual - slow.bands + now.bands, -kAlmostOne, kAlmostOne);
    const BandVector bands = per_quad([&](Quad input) { return curve.gain(input); }, inputs);

    // No band goes beyond what the group as a whole gets now, or got when it was quieter. Both
    // limits are read as for the programme, or those of a weak group would cross. They are read
    // side by side in one quad, without the branches of the scalar form, which the loudness about
    // the null band sends astray.
    const float quieter = std::min(slow.total, smoothed_loudness);
    const Quad broadband = curve.gain(simd::clamp(
        usual - slow.total + Quad{now.total, quieter, quieter, quieter}, -kAlmostOne, kAlmostOne));
    const float present = broadband[0];
    const float past = broadband[1];
    return {quieter < now.total ? NUV_TVOX_PVT_bands_clamp(bands, present, past)
                                : NUV_TVOX_PVT_bands_clamp(bands, past, present),
            present};
}

// The share of a boost that a programme this faint is given.
float boost_share(float loudness)
{
    constexpr float kFaintestLoudness = 0.24094655f;
    if (loudness >= kPauseLoudness) return kAlmostOne;
    const float way =
        std::max(loudness - kFaintestLoudness, 0.0f) / (kPauseLoudness - kFaintestLoudness);
    return way * way * way * way * way;
}

// The lowest gain that any group or band of importance asks for.
float lowest_gain(const PerVolumeGroup<Goals>& goals, const PerVolumeGroup<Loudness>& slow,
                  unsigned last, unsigned band_count)
{
    constexpr float kBandReach = 0.21077698f;
    // By the last group: how far below their sum that many equal groups are.
    constexpr PerVolumeGroup<float> kGroupReach{-1, 0, kLoudnessPerDoubling, 0.0680825f};

    const float programme = slow[last].total;
    BandVector lowest = goals[last].broadband;
    for (unsigned group = 0; group <= last; ++group) {
        if (group != last && slow[group].total <= programme - kGroupReach[last]) continue;
        const BandMask matters = slow[group].bands > programme - kBandReach;
        lowest =
            min(min(lowest, goals[group].broadband), select(matters, goals[group].bands, lowest));
    }
    return smallest(lowest, band_count);
}

PerVolumeGroup<Goals> find_goals(const State& state, const LevelerSettings& settings,
                                 const VolumeAnalysis& analysis,
                                 const PerVolumeGroup<Loudness>& slow, unsigned band_count)
{
    constexpr float kLargestBoostGoal = 2 * kLoudnessPerDoubling;
    const unsigned last = analysis.last;
    const float loudness = analysis.loudness[last].total;

    PerVolumeGroup<Goals> goals;
    for (unsigned group = 0; group <= last; ++group) {
        goals[group] = read_curve(settings, analysis.loudness[group], slow[group], slow[last].total,
                                  state.broadband[group].loudness);
    }
    const bool boosts = goals[last].broadband + settings.programme_gain > 0;
    const float share = boosts ? boost_share(loudness) : kAlmostOne;
    // Unless the programme is rising, all gains are linked.
    const float ceiling = slow[last].total >= loudness ? lowest_gain(goals, slow, last, band_count)
                                                       : std::numeric_limits<float>::max();

    for (unsigned group = 0; group <= last; ++group) {
        Goals& goal = goals[group];
        goal.bands = clamp(share * (min(goal.bands, ceiling) + settings.programme_gain),
                           -kAlmostOne, kLargestBoostGoal);
        goal.broadband =
            std::clamp(share * (std::min(goal.broadband, ceiling) + settings.programme_gain),
                       -kAlmostOne, kLargestBoostGoal);
    }
    return goals;
}

// A release waits for an event to hide it. `goal` is the whole programme's broadband gain to be,
// with the programme gain in it as in the smoothed gain.
ReleaseControl control_release(State& state, const LevelerParams& params,
                               const nuv_tvox_leveler_time_coefs& coefs,
                               const VolumeAnalysis& analysis, float slow_loudness, float goal)
{
    const float loudness = analysis.loudness[analysis.last].total;
    if (analysis.is_new_peaky_event) {
        state.allows_fast_release = loudness - slow_loudness <= -kLoudnessPerDoubling;
    }
    state.quiet_blocks =
        loudness < kPauseLoudness ? std::min(state.quiet_blocks + 1, params.long_quiet_length) : 0;

    const Events& recent = analysis.recent_events;
    const float start_half_life = 0.01f * recent.any + 0.5f * (kAlmostOne - recent.any);  // seconds
    return {
        .release = settle(coefs.release, 1.0f, recent.peaky),
        .fast_release = settle(coefs.fast_release, 1.0f, recent.peaky),
        .quiet_start = fast_exp2(-params.block_seconds / start_half_life),
        .allows_fast_release = state.allows_fast_release,
        .is_long_quiet = state.quiet_blocks == params.long_quiet_length,
        .is_quiet_start = slow_loudness < kPauseLoudness && slow_loudness <= loudness &&
                          state.broadband[analysis.last].gain <= goal,
    };
}

// From 0 for a smoothed loudness at or below the long-term one to 1 at a doubling above it.
// V is float or Quad.
template <class V>
V recovery_weight(V excess)
{
    const V doublings = simd::max(excess, V{}) * (1 / kLoudnessPerDoubling);
    return simd::min(doublings * doublings, simd::splat<V>(kAlmostOne));
}

}  // namespace

void run_leveler(State& state, const nuv_tvox_volume_rate_params& params,
                 const LevelerSettings& settings, const VolumeAnalysis& analysis,
                 const PerVolumeGroup<Loudness>& slow, PerVolumeGroup<BandVector>& gains)
{
    if (analysis.reset) state = {};
    const unsigned last = analysis.last;
    const nuv_tvox_leveler_time_coefs& coefs = settings.time_coefs;
    const PerVolumeGroup<Goals> goals =
        find_goals(state, settings, analysis, slow, params.band_count);
    const ReleaseControl control = control_release(state, params.leveler, coefs, analysis,
                                                   slow[last].total, goals[last].broadband);

    for (unsigned group = 0; group <= last; ++group) {
        const Loudness& now = analysis.loudness[group];
        GainPair<float>& broadband = state.broadband[group];
        GainPair<BandVector>& bands = state.bands[group];

        const float recovery = recovery_weight(broadband.loudness - slow[group].total);
        const BandVector band_recovery = min(
            per_quad([](Quad x) { return recovery_weight(x); }, bands.loudness - slow[group].bands),
            recovery);
        NUV_TVOX_PVT_gain_pair_smooth(coefs, control, broadband,
                                      {now.total, goals[group].broadband}, recovery);
        NUV_TVOX_PVT_gain_pair_smooth(coefs, control, bands, {now.bands, goals[group].bands},
                                      band_recovery);

        // Spreading must not undo the cut of a band that holds a peak.
        const BandVector spread = NUV_TVOX_PVT_band_values_spread(params.spreading, bands.gain);
        const BandVector kept =
            select(bands.gain < spread, smoothed(bands.gain, spread, band_recovery), spread);
        gains[group] =
            max(max(kept, settings.gain_floor) - settings.steering_cut, settings.gain_floor);
    }
}

}  // namespace nuv
