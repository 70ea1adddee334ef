#include "postproc/leveling/volume/analysis.h"

#include <utility>

namespace nuv {
namespace {

// The target level is taken to be heard at the sum of these.
constexpr float kListeningLevel = db_to_level(54);
constexpr float kBandReference = db_to_level(25.5);

// The level that each band has in the spectrum of a masker.
// clang-format off
constexpr BandValues kMaskingOffsets{
    -0.3709235f, -0.4874831f, -0.5512996f, -0.5679119f, -0.5684131f,
    -0.5688347f, -0.564868f, -0.564741f, -0.5637972f, -0.5657982f,
    -0.5712632f, -0.5719531f, -0.5626599f, -0.5458902f, -0.5227064f,
    -0.4975762f, -0.471817f, -0.4413098f, -0.3995779f, -0.3281956f};
// clang-format on

constexpr float kFlatSkew = 0.0444444f;
constexpr float kPeakySkew = 0.15f;

bool is_audible(const BandVector& levels, unsigned band_count, float threshold)
{
    return largest(levels) >= threshold || power_sum(levels, band_count) >= threshold;
}

// Raises the weak bands to a floor that follows the strong ones, so that a narrow sound is judged
// as loud as a wide one of the same level.
BandVector fill_weak_bands(const BandVector& levels, unsigned band_count)
{
    constexpr float kFloorDistance = 0.1f;
    const BandVector shaped = levels + kMaskingOffsets;
    const BandVector above_weakest = shaped - smallest(shaped, band_count);
    const BandVector weights = above_weakest * above_weakest;
    const float weight_sum = sum(weights, band_count);
    if (weight_sum == 0) return levels;

    const float floor = sum(shaped * weights, band_count) / weight_sum - kFloorDistance;
    const BandVector filled = max(shaped, std::max(floor, kSilenceLevel)) - kMaskingOffsets;
    return first_bands(filled, band_count, kSilenceLevel);
}

// Loudnesses add: two equal ones make a doubling.
Quad loudness_sum(Quad a, Quad b)
{
    constexpr float kReach = 0.2854f;
    const Quad louder = simd::max(a, b);
    const Quad distance = simd::abs(a - b);
    const Quad excess = distance * (distance * (-2.9532f * distance + 2.0396f) - 0.4921f) + 0.043f;
    return distance < kReach ? simd::clamp(louder + excess, -1.0f, 1.0f) : louder;
}

// The sum is a chain of dependent steps, so the groups go through it side by side.
void sum_up_loudness(PerVolumeGroup<Loudness>& groups, unsigned band_count)
{
    PerVolumeGroup<BandValues> bands;
    for (size_t group = 0; group < bands.size(); ++group)
        bands[group] = groups[group].bands.values();
    const auto band_of_all = [&](unsigned band) {
        return Quad{bands[0][band], bands[1][band], bands[2][band], bands[3][band]};
    };

    Quad totals = band_of_all(0);
    for (unsigned band = 1; band < band_count; ++band)
        totals = loudness_sum(totals, band_of_all(band));
    totals = simd::clamp(totals + kLoudnessPerDoubling, kNoLoudness, kAlmostOne);
    for (size_t group = 0; group < bands.size(); ++group) groups[group].total = totals[group];
}

// Of the band powers. It is scaled for 20 bands at every rate.
float skewness(const BandVector& levels, unsigned band_count)
{
    constexpr float kBands = kMaxAnalysisBands;
    const float loudest = largest(levels);
    if (loudest == smallest(levels, band_count)) return kPeakySkew;

    const BandVector powers = min(band_exp2((levels - loudest) * kLog2PowerPerLevel), 1);
    BandVector deviations = first_bands(powers - sum(powers, band_count) / kBands, band_count);
    deviations =
        deviations * fast_exp2(static_cast<float>(normalising_shift(largest(abs(deviations)))));
    const BandVector squares = deviations * deviations;
    const float variance = sum(squares) / kBands;
    return NUV_TVOX_PVT_ratio_clip(sum(squares * deviations) / ((kBands - 1) * (kBands - 2)),
                                   variance * std::sqrt(variance));
}

// The bands fall by the threshold together, and the power of the sound falls by their average
// fall. Treble that falls while the bass rises, as when a hiss gives way to a voice, is a change of
// timbre and not the end of a programme: the summed fall alone would take it for one, and a leveler
// that starts over at every such change never learns the loudness of speech.
bool falls_as_a_whole(const BandVector& before, const BandVector& now, float threshold,
                      unsigned band_count)
{
    const float average_fall = threshold / static_cast<float>(kMaxAnalysisBands);
    return sum(before - now) > threshold &&
           power_sum(now, band_count) < power_sum(before, band_count) - average_fall;
}

// A sharp drop of the whole spectrum ends the programme one block later. If that block is silent,
// the programme ends only when the silence lasts longer than the blocks that one decoder frame of
// 1536 samples can touch, or when the sound that comes back is still down one block after its first
// (a partial block). So a frame lost or muted on the way ends nothing.
bool ends_with_drop(nuv_tvox_volume_onset_state& state, const BandVector& levels, float threshold,
                    bool is_silent)
{
    constexpr int32_t kFrameBlocks = 7;
    if (std::exchange(state.has_dropped, false)) {
        if (!is_silent) return true;
        state.dropped_blocks = 1;
        return false;
    }
    if (state.dropped_blocks == 0) return false;
    if (std::exchange(state.is_returning, false)) {
        state.dropped_blocks = 0;
        return sum(state.before_drop - levels) > threshold;
    }
    state.is_returning = !is_silent;
    return is_silent && ++state.dropped_blocks > kFrameBlocks;
}

float event_strength(float flux, const SpectrumParams& params)
{
    return std::clamp((flux - params.flux_low) / (params.flux_high - params.flux_low), 0.0f, 1.0f);
}

}  // namespace

void find_sound_levels(VolumeAnalysis& analysis, const nuv_tvox_volume_rate_params& params,
                       const nuv_tvox_band_levels& levels, float target)
{
    const unsigned groups = levels.group_count;
    const BandVector offsets =
        BandVector(params.level_offsets) + (kListeningLevel - target + kBandReference);
    for (unsigned group = 0; group < groups; ++group) {
        const BandVector heard = max(offsets + levels[group], kCurveBases);
        analysis.sound_levels[group] = first_bands(heard, params.band_count, kSilenceLevel);
    }

    analysis.last = groups == 1 ? 0 : groups;
    BandVector together = analysis.sound_levels[0];
    for (unsigned group = 1; group < groups; ++group) {
        together = band_power_sum(together, analysis.sound_levels[group]);
    }
    analysis.sound_levels[analysis.last] = first_bands(together, params.band_count, kSilenceLevel);
}

void detect_onset(VolumeAnalysis& analysis, const nuv_tvox_volume_rate_params& params,
                  nuv_tvox_volume_onset_state& state, float target, bool restart)
{
    const OnsetParams& onset = params.onset;
    const BandVector& levels = analysis.sound_levels[analysis.last];

    bool ends_silence = false;
    const bool is_silent = !is_audible(levels, params.band_count, -target);
    if (!is_silent) {
        ends_silence = state.silent_blocks >= onset.silence_length;
        state.silent_blocks = 0;
        state.adaptation = 1 - onset.adaptation_keep * (1 - state.adaptation);
    } else if (state.silent_blocks < onset.silence_length) {
        analysis.silence_reached = ++state.silent_blocks == onset.silence_length;
    }

    const bool ends = ends_with_drop(state, levels, onset.flux_threshold, is_silent);
    const bool starts_over = analysis.silence_reached || restart || ends;
    if (starts_over) {
        state.dropped_blocks = 0;
        state.is_returning = false;
    }
    state.has_dropped =
        !starts_over && state.dropped_blocks == 0 &&
        falls_as_a_whole(state.past_levels[1], levels, onset.flux_threshold, params.band_count);
    if (state.has_dropped) state.before_drop = state.past_levels[1];
    state.past_levels = {levels, state.past_levels[0]};
    if (starts_over) state.adaptation = state.kUnadapted;

    analysis.reset = starts_over || ends_silence;
    analysis.adaptation = state.adaptation;
}

void measure_loudness(VolumeAnalysis& analysis, const nuv_tvox_volume_rate_params& params,
                      nuv_tvox_volume_group_levels& tracked)
{
    constexpr float kFastRise = db_to_level(10);
    // Each step for all groups before the next: the groups' chains of dependent operations then
    // stand side by side, and run at the same time.
    const unsigned last = analysis.last;
    for (unsigned group = 0; group <= last; ++group) {
        NUV_TVOX_PVT_band_levels_track(analysis.sound_levels[group], analysis.reset,
                                       params.fast_followers, params.slow_followers, tracked[group],
                                       kFastRise);
    }
    PerVolumeGroup<BandVector> filled;
    for (unsigned group = 0; group <= last; ++group)
        filled[group] = fill_weak_bands(tracked[group], params.band_count);
    for (unsigned group = 0; group <= last; ++group)
        analysis.loudness[group].bands = NUV_TVOX_PVT_volume_curve_interp(filled[group]);
    sum_up_loudness(analysis.loudness, params.band_count);
}

void measure_skew(VolumeAnalysis& analysis, const nuv_tvox_volume_rate_params& params,
                  nuv_tvox_volume_spectrum_state& state)
{
    const float skew = skewness(analysis.sound_levels[analysis.last], params.band_count);
    const float keep = params.spectrum.skew_keep * analysis.adaptation;
    state.skew = std::clamp(skew + keep * (state.skew - skew), kFlatSkew, kPeakySkew);
    analysis.skew = (state.skew - kFlatSkew) / (kPeakySkew - kFlatSkew);
}

void detect_events(VolumeAnalysis& analysis, const nuv_tvox_volume_rate_params& params,
                   nuv_tvox_volume_spectrum_state& state, float leveler_weight)
{
    const BandVector loudness = NUV_TVOX_PVT_volume_curve_interp(NUV_TVOX_PVT_band_levels_smooth(
        analysis.sound_levels[analysis.last], analysis.reset, params.slow_followers, state.levels));
    // Only the shape of a loud spectrum counts.
    const float excess = std::max(largest(loudness) - kActiveLoudness, 0.0f);
    const BandVector activity = band_activity(loudness - excess);
    const float flux = analysis.reset ? 0 : sum(abs(activity - state.activity)) / kMaxAnalysisBands;
    state.activity = activity;

    const Events events{event_strength(flux, params.spectrum),
                        event_strength(analysis.skew * leveler_weight * flux, params.spectrum)};
    const auto hold = [&](float peak, float value) {
        return value > peak ? value : peak * params.spectrum.peak_decay;
    };
    Events& recent = state.recent_events;
    analysis.is_new_peaky_event = events.peaky > recent.peaky;
    recent = {hold(recent.any, events.any), hold(recent.peaky, events.peaky)};
    analysis.events = events;
    analysis.recent_events = recent;
}

BandVector band_activity(const BandVector& loudness)
{
    constexpr float kInactiveLoudness = 0.3770246f;
    const BandVector offset = loudness - 0.47593537f;
    const BandVector slope =
        (0.6103698f * 256 * offset + 0.9078114f * 32) * offset + 0.90013355f * 4;
    return select(loudness < kInactiveLoudness, 0, clamp(slope * offset + 0.22313015f, 0, 1));
}

}  // namespace nuv
