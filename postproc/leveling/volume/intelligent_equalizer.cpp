#include "postproc/leveling/volume/intelligent_equalizer.h"

namespace nuv {
namespace {

// The specific loudness of a typical programme.
// clang-format off
constexpr BandValues kTypicalSpectrum{
    0.13163732f, 0.27252972f, 0.33733699f, 0.37701809f, 0.41027668f,
    0.43180028f, 0.4313488f, 0.44676691f, 0.45458096f, 0.48240694f,
    0.53064787f, 0.57069194f, 0.55408204f, 0.5171122f, 0.46077061f,
    0.40913504f, 0.35515031f, 0.29834336f, 0.23382807f, 0.12195902f};
// clang-format on

// A band counts as at least half as loud as in a typical programme of the same strength, which
// keeps the equalizer from pulling up a band that is empty.
nuv_tvox_ieq_target shape_of(const BandVector& spectrum, unsigned band_count)
{
    const BandVector squares = spectrum * spectrum;
    const float typical = sum(squares * kTypicalSpectrum, band_count);
    const float strength = typical > 0 ? sum(squares * spectrum, band_count) / typical : 0;
    const BandVector filled =
        max(strength * 0.125f * BandVector(kTypicalSpectrum), spectrum * 0.25f);
    const float total = sum(filled, band_count) * 0.0625f;
    if (!(total > 0)) return {};
    return {first_bands(filled / total, band_count, 1), total};
}

BandVector to_linear(const BandVector& loudness)
{
    constexpr float kOrigin = 4 * 0.09417835f;
    constexpr float kLowest = 4 * -0.3436424f;
    constexpr float kHighest = 4 * 0.16617185f;
    return band_exp2((clamp(loudness - kOrigin, kLowest, kHighest) - kHighest) *
                     (1 / kLoudnessPerDoubling));
}

BandVector gains_towards(const nuv_tvox_ieq_target& target, const nuv_tvox_ieq_target& present)
{
    if (target.total == 0 || present.total == 0) return 0;
    return kLoudnessPerDoubling * band_log2(target.weights / present.weights,
                                            [](Quad m, Quad e) { return quadratic_log2(m, e); });
}

}  // namespace

nuv_tvox_ieq_target make_ieq_target(const PerBand<int32_t>& gains, unsigned band_count)
{
    constexpr float kDoublingsPerLevel = 13;  // one for every 10 dB
    return shape_of(0.125f * band_exp2(kDoublingsPerLevel * steps_to_levels(gains)), band_count);
}

void follow_spectrum(nuv_tvox_volume_ieq_state& state, const nuv_tvox_volume_rate_params& params,
                     const VolumeAnalysis& analysis, const IeqInput& input)
{
    if (analysis.reset) state = {};
    const IeqParams& ieq = params.ieq;

    const BandVector past = state.spectrum;
    const BandVector now = to_linear(input.loudness);
    const BandVector risen = smoothed(past, now, ieq.spectrum_rise_keep);
    const BandVector fallen = smoothed(past, now, ieq.spectrum_fall_keep);
    state.spectrum = select(past <= now, risen, max(fallen, to_linear(input.slow_loudness)));

    const BandVector goals =
        gains_towards(input.target, shape_of(state.spectrum, params.band_count));
    if (input.is_new_target || analysis.reset) {
        state.gains = goals;
        return;
    }

    // A gain drops at once as its band grows, and rises during events as its band fades. Once the
    // programme is known, it moves in no other way.
    const float event = analysis.recent_events.peaky;
    const BandVector release = (kAlmostOne - event) + event * BandVector(ieq.gain_keep);
    const BandVector keep = select(past <= now, select(goals < state.gains, 0, 1),
                                   select(goals > state.gains, release, 1));
    state.gains = smoothed(state.gains, goals, keep * analysis.adaptation);
}

BandVector ieq_gains(const nuv_tvox_volume_ieq_state& state,
                     const nuv_tvox_volume_rate_params& params, float amount, float weight)
{
    // The gains cut more readily than they boost.
    constexpr float kMakeUpGain = 4 * 0.0015492858f;
    return (weight * NUV_TVOX_PVT_band_values_spread(params.spreading, state.gains) + kMakeUpGain) *
           amount;
}

}  // namespace nuv
