#include "postproc/leveling/volume/band_smoothers.h"

namespace nuv {
namespace {

ZEP_INLINE BandVector step(const BandFollowers& followers, const BandVector& state,
                           const BandVector& input)
{
    const auto step_quad = [](Quad lag, Quad fall, Quad rise_share, Quad fall_share, Quad y,
                              Quad x) {
        return RiseFallFollowerOf<Quad>{lag, fall, rise_share, fall_share}.step(y, x);
    };
    return per_quad(step_quad, BandVector(followers.rise_lag), BandVector(followers.fall_step),
                    BandVector(followers.rise_share), BandVector(followers.fall_share), state,
                    input);
}

// The share of a pair that the block keeps. V is float or a vector.
template <class V>
ZEP_INLINE V pair_coefficient(const nuv_tvox_leveler_time_coefs& coefs,
                              const ReleaseControl& control, V loudness_rise, V gain_rise,
                              V recovery)
{
    const auto all = [](float value) { return simd::splat<V>(value); };
    const auto release = [&](float steered, float full, float recovering) {
        const V plain = gain_rise < 0 ? all(control.is_long_quiet ? full : steered) : all(steered);
        return recovery > 0 ? recovering * recovery + (kAlmostOne - recovery) * full : plain;
    };

    V down = release(control.release, coefs.release, coefs.recovery);
    if (control.allows_fast_release) {
        const V fast = release(control.fast_release, coefs.fast_release, coefs.fast_recovery);
        down = loudness_rise <= -kLoudnessPerDoubling ? fast : down;
    }
    const V up = loudness_rise > kLoudnessPerDoubling ? all(coefs.fast_attack) : all(coefs.attack);
    const V both_rise = all(control.is_quiet_start ? control.quiet_start : control.release);
    return simd::min(loudness_rise, gain_rise) < 0 ? (loudness_rise > 0 ? up : down) : both_rise;
}

}  // namespace

const BandVector& NUV_TVOX_PVT_band_levels_smooth(const BandVector& input, bool reset,
                                                  const BandFollowers& followers, BandVector& state)
{
    return state = reset ? input : step(followers, state, input);
}

const BandVector& NUV_TVOX_PVT_band_levels_track(const BandVector& input, bool reset,
                                                 const BandFollowers& fast,
                                                 const BandFollowers& slow, BandVector& state,
                                                 float threshold)
{
    if (reset) return state = input;
    return state = select(input - state > threshold, step(fast, state, input),
                          step(slow, state, input));
}

BandVector NUV_TVOX_PVT_band_values_spread(const SpreadingFilter& filter, const BandVector& input)
{
    const BandVector used = first_bands(input, filter.band_count);
    BandVector spread = filter.taps[0] * used;
    spread = spread + filter.taps[1] * (neighbours<1>(used) + neighbours<-1>(used));
    spread = spread + filter.taps[2] * (neighbours<2>(used) + neighbours<-2>(used));
    spread = spread + filter.taps[3] * (neighbours<3>(used) + neighbours<-3>(used));
    spread = spread + filter.taps[4] * (neighbours<4>(used) + neighbours<-4>(used));
    return max(spread * filter.weights, -1);
}

template <class Value>
void NUV_TVOX_PVT_gain_pair_smooth(const nuv_tvox_leveler_time_coefs& coefs,
                                   const ReleaseControl& control, GainPair<Value>& pair,
                                   const GainPair<Value>& target, const Value& recovery)
{
    const auto smooth = [&](auto& loudness, auto& gain, auto goal_loudness, auto goal_gain,
                            auto share) {
        const auto keep =
            pair_coefficient(coefs, control, goal_loudness - loudness, goal_gain - gain, share);
        loudness = settle(loudness, goal_loudness, keep);
        gain = settle(gain, goal_gain, keep);
    };
    if constexpr (std::is_same_v<Value, float>) {
        smooth(pair.loudness, pair.gain, target.loudness, target.gain, recovery);
    } else {
        // All five operands are in memory, so they load as wide as AVX holds: two quads at once.
        const auto smooth_from = [&]<class V>(size_t quad, V) {
            const auto at = [quad](const BandVector& values) {
                return simd::load<V>(&values.quads[quad]);
            };
            V loudness = at(pair.loudness);
            V gain = at(pair.gain);
            smooth(loudness, gain, at(target.loudness), at(target.gain), at(recovery));
            simd::store(&pair.loudness.quads[quad], loudness);
            simd::store(&pair.gain.quads[quad], gain);
        };
        for (size_t quad = 0; quad + 1 < kQuads; quad += 2) smooth_from(quad, simd::f32x8{});
        if constexpr (kQuads % 2 != 0) smooth_from(kQuads - 1, Quad{});
    }
}

template void NUV_TVOX_PVT_gain_pair_smooth(const nuv_tvox_leveler_time_coefs&,
                                            const ReleaseControl&, GainPair<float>&,
                                            const GainPair<float>&, const float&);
template void NUV_TVOX_PVT_gain_pair_smooth(const nuv_tvox_leveler_time_coefs&,
                                            const ReleaseControl&, GainPair<BandVector>&,
                                            const GainPair<BandVector>&, const BandVector&);

}  // namespace nuv
