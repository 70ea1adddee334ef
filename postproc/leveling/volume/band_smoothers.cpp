/*
 * Smooths band levels and gains over time, and spreads gains across neighbouring bands. The time
 * smoothers load a slice of the state and of the input, mix the two by per-band shares and store
 * the slice back, so the caller has to keep the state from block to block. A loudness and its gain
 * move as a pair under one share, which pair_coefficient() picks from how far both still have to
 * go. Spreading works on whole vectors and keeps no state.
 */
#include "postproc/leveling/volume/band_smoothers.h"

namespace nuv {
namespace {

// Calls `update(band, V{})` for each stretch of bands that one V holds from `band` on: two quads
// as one f32x8, which AVX holds in one register, and the last quad alone. The smoothers' operands
// and states are all in memory, so they load as wide as they are used.
template <class Update>
ZEP_INLINE void in_wide_steps(Update update)
{
    constexpr size_t kPairBands = 2 * kQuadBands;
    // Rounds down to whole pairs of quads. With 20 bands in quads of 4, the wide steps start at 0
    // and 8, and the last quad at 16.
    constexpr size_t kPaired = kMaxAnalysisBands / kPairBands * kPairBands;
    for (size_t band = 0; band < kPaired; band += kPairBands) update(band, simd::f32x8{});
    if constexpr (kPaired < kMaxAnalysisBands) update(kPaired, Quad{});
}

template <class V>
ZEP_INLINE V bands_at(const BandVector& values, size_t band)
{
    // `band` has to be the first of a quad, as the division drops any remainder. A wide V takes in
    // the quad that follows as well.
    return simd::load<V>(&values.quads[band / kQuadBands]);
}

template <class V>
ZEP_INLINE void store_bands(BandVector& values, size_t band, V bands)
{
    simd::store(&values.quads[band / kQuadBands], bands);
}

template <class V>
ZEP_INLINE V step(const BandFollowers& followers, size_t band, V state, V input)
{
    const auto at = [band](const BandValues& values) { return simd::load<V>(&values[band]); };
    return RiseFallFollowerOf<V>{at(followers.rise_lag), at(followers.fall_step),
                                 at(followers.rise_share), at(followers.fall_share)}
        .step(state, input);
}

// The share of a pair that the block keeps. V is float or a vector.
template <class V>
ZEP_INLINE V pair_coefficient(const nuv_tvox_leveler_time_coefs& coefs,
                              const ReleaseControl& control, V loudness_rise, V gain_rise,
                              V recovery)
{
    const auto all = [](float value) { return simd::splat<V>(value); };
    // These are shares to keep, so a smaller one moves faster. Any recovery overrides the plain
    // choice: at 0.25 the result is a quarter of `recovering` plus almost three quarters of
    // `full`. Without recovery, `steered` applies, which control_release() brings close to 1 when
    // there is no recent peaky event, so that the gain all but holds.
    const auto release = [&](float steered, float full, float recovering) {
        const V plain = gain_rise < 0 ? all(control.is_long_quiet ? full : steered) : all(steered);
        return recovery > 0 ? recovering * recovery + (kAlmostOne - recovery) * full : plain;
    };

    V down = release(control.release, coefs.release, coefs.recovery);
    if (control.allows_fast_release) {
        const V fast = release(control.fast_release, coefs.fast_release, coefs.fast_recovery);
        // A drop of exactly one doubling is already fast, whereas a rise must exceed one to get
        // the fast attack.
        down = loudness_rise <= -kLoudnessPerDoubling ? fast : down;
    }
    const V up = loudness_rise > kLoudnessPerDoubling ? all(coefs.fast_attack) : all(coefs.attack);
    const V both_rise = all(control.is_quiet_start ? control.quiet_start : control.release);
    // Loudness up and gain down is an attack. If loudness falls, or stands still under a falling
    // gain, it is a release, even when the gain rises. Only when neither value falls does
    // `both_rise` apply.
    return simd::min(loudness_rise, gain_rise) < 0 ? (loudness_rise > 0 ? up : down) : both_rise;
}

}  // namespace

const BandVector& NUV_TVOX_PVT_band_levels_smooth(const BandVector& input, bool reset,
                                                  const BandFollowers& followers, BandVector& state)
{
    if (reset) return state = input;
    in_wide_steps([&]<class V>(size_t band, V) {
        store_bands(state, band,
                    step(followers, band, bands_at<V>(state, band), bands_at<V>(input, band)));
    });
    return state;
}

const BandVector& NUV_TVOX_PVT_band_levels_track(const BandVector& input, bool reset,
                                                 const BandFollowers& fast,
                                                 const BandFollowers& slow, BandVector& state,
                                                 float threshold)
{
    if (reset) return state = input;
    in_wide_steps([&]<class V>(size_t band, V) {
        const V before = bands_at<V>(state, band);
        const V now = bands_at<V>(input, band);
        // Both followers start from the same old state, and each band then keeps one of the two
        // results.
        const V fast_step = step(fast, band, before, now);
        const V slow_step = step(slow, band, before, now);
        store_bands(state, band, now - before > threshold ? fast_step : slow_step);
    });
    return state;
}

BandVector NUV_TVOX_PVT_band_values_spread(const SpreadingFilter& filter, const BandVector& input)
{
    // Drops what lies above the filter's bands first, or it would leak into the top bands through
    // the neighbour sums.
    const BandVector used = first_bands(input, filter.band_count);
    BandVector spread = filter.taps[0] * used;
    spread = spread + filter.taps[1] * (neighbours<1>(used) + neighbours<-1>(used));
    spread = spread + filter.taps[2] * (neighbours<2>(used) + neighbours<-2>(used));
    spread = spread + filter.taps[3] * (neighbours<3>(used) + neighbours<-3>(used));
    spread = spread + filter.taps[4] * (neighbours<4>(used) + neighbours<-4>(used));
    // Band 0 has no lower neighbours and collects five of the nine contributions; its weight makes
    // up for the rest. The floor comes after the weighting, so no result is below -1.
    return max(spread * filter.weights, -1);
}

template <class Value>
void NUV_TVOX_PVT_gain_pair_smooth(const nuv_tvox_leveler_time_coefs& coefs,
                                   const ReleaseControl& control, GainPair<Value>& pair,
                                   const GainPair<Value>& target, const Value& recovery)
{
    const auto smooth = [&](auto& loudness, auto& gain, auto goal_loudness, auto goal_gain,
                            auto share) {
        // The share must be found before either value moves, since it depends on the distance of
        // both from their goals.
        const auto keep =
            pair_coefficient(coefs, control, goal_loudness - loudness, goal_gain - gain, share);
        loudness = settle(loudness, goal_loudness, keep);
        gain = settle(gain, goal_gain, keep);
    };
    if constexpr (std::is_same_v<Value, float>) {
        smooth(pair.loudness, pair.gain, target.loudness, target.gain, recovery);
    } else {
        in_wide_steps([&]<class V>(size_t band, V) {
            // The slices are local copies, so the smoothed values have to be stored back, unlike
            // the float pair, which is changed in place.
            V loudness = bands_at<V>(pair.loudness, band);
            V gain = bands_at<V>(pair.gain, band);
            smooth(loudness, gain, bands_at<V>(target.loudness, band),
                   bands_at<V>(target.gain, band), bands_at<V>(recovery, band));
            store_bands(pair.loudness, band, loudness);
            store_bands(pair.gain, band, gain);
        });
    }
}

// The template is defined in this source file, so other sources can link only to the types
// instantiated here.
template void NUV_TVOX_PVT_gain_pair_smooth(const nuv_tvox_leveler_time_coefs&,
                                            const ReleaseControl&, GainPair<float>&,
                                            const GainPair<float>&, const float&);
template void NUV_TVOX_PVT_gain_pair_smooth(const nuv_tvox_leveler_time_coefs&,
                                            const ReleaseControl&, GainPair<BandVector>&,
                                            const GainPair<BandVector>&, const BandVector&);

}  // namespace nuv
