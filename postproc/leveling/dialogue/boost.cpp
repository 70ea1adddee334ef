#include "postproc/leveling/dialogue/boost.h"

namespace nuv {
namespace {

// From 0 at a `distance` of 0 to 1 at just under 1 dB.
BandVector soft_step(const BandVector& distance)
{
    return clamp(distance, 0, 0.00768461544f) * 130;
}

// The fewer bands hold dialogue, the more each gives way to the mean of the nine around it. It runs
// upwards and in place, so the lower neighbours are smoothed already.
BandVector smooth_across_bands(const BandVector& boost, const BandVector& presence,
                               unsigned band_count)
{
    constexpr unsigned kReach = 4;
    // By the number of bands in the window, less one.
    constexpr std::array kMeanWeights{1.0f,     0.5f,     0.33334f, 0.25f,   0.20001f,
                                      0.16666f, 0.14285f, 0.125f,   0.11111f};
    constexpr float kMeanWeight = 0.5f;
    const float own_weight = 0.5f * sum(presence, band_count) / static_cast<float>(band_count);
    const float own_share = NUV_TVOX_PVT_ratio_clip(own_weight, own_weight + kMeanWeight);

    BandValues values = first_bands(boost, band_count).values();
    float window = sum(boost, kReach);
    for (unsigned band = 0; band < band_count; ++band) {
        const unsigned lowest = std::max(band, kReach) - kReach;
        const unsigned highest = std::min(band + kReach, band_count - 1);
        const float entering = band + kReach < band_count ? values[highest] : 0;
        const float leaving = lowest > 0 ? values[lowest - 1] : 0;
        const float own = values[band];

        window += entering - leaving;
        values[band] = (1 - own_share) * kMeanWeights[highest - lowest] * window + own_share * own;
        window += values[band] - own;
    }
    return values;
}

}  // namespace

BandVector dialogue_thresholds(const BandVector& levels, const BandVector& floor, float speech,
                               unsigned band_count)
{
    const BandVector excess = max(levels - floor, 0);
    const float mean_excess = sum(excess, band_count) / static_cast<float>(band_count);
    const BandVector shift = min(excess, std::min(mean_excess, db_to_level(20)));
    return min(floor + db_to_level(6) - speech * shift, 0);
}

void DialogueBoost::track_peaks(const DialogueBands& bands, const BoostTuning& tuning)
{
    const BandVector keep =
        select(peaks_ < bands.levels, tuning.peak_rise_keep, tuning.peak_fall_keep);
    peaks_ = select(bands.thresholds < bands.levels, bands.levels + (peaks_ - bands.levels) * keep,
                    peaks_);
}

BandVector DialogueBoost::by_curves(const DialogueBands& bands, const AmountCurves& curves,
                                    float cap, const BoostTuning& tuning)
{
    constexpr float kLongestHold = 100;
    // 16 dB, and up to 4 dB more or less by the likelihood of speech. The tuning has the 4 dB as
    // 4.00002 dB, which the ceiling keeps.
    constexpr float kSpeechReach = 0.03076935f;
    const float speech = bands.speech;
    const float lean =
        speech > 0 ? speech : 0.5f * speech * (1 + speech * speech * speech * speech);
    const float ceiling = db_to_level(16) + lean * kSpeechReach;

    const auto curve = [&](const BandVector& levels) {
        return (levels - 2 * curves.knees) * curves.slopes;
    };
    const BandVector goal = min(min(curve(bands.levels) + db_to_level(6), curve(peaks_)), ceiling);
    const BandMask is_dialogue = bands.thresholds <= bands.levels;
    boost_ = select(is_dialogue, max(smoothed(boost_, goal, tuning.keep), 0), boost_);

    decay(bands, 1, kLongestHold, tuning);
    return smooth_across_bands(min(boost_, cap), select(is_dialogue, 1, 0), bands.count);
}

BandVector DialogueBoost::by_clearance(const DialogueBands& bands, bool is_speech, float cap,
                                       const BoostTuning& tuning)
{
    boost_ = 0;
    if (is_speech) {
        // A spectral-subtraction gain of 1/4 to 1, raised by two doublings.
        const BandVector noise_share =
            band_exp2(kLog2PowerPerLevel * min(bands.floor - bands.momentary, 0));
        const BandVector gain = sqrt(0.99055827f - 0.92805827f * noise_share);
        const BandVector boost =
            kLevelPerDoubling *
            (2 + band_log2(gain, [](Quad m, Quad e) { return parabolic_log2(m, e); }));
        boost_ = select(bands.floor < bands.momentary, max(boost, 0), 0);
    }

    const BandVector clearance = bands.levels - bands.thresholds;
    decay(bands, soft_step(0 - clearance), tuning.steered_hold, tuning);
    return smooth_across_bands(min(boost_, cap), soft_step(clearance), bands.count);
}

// In the bands without dialogue, scaled by `depth`.
void DialogueBoost::decay(const DialogueBands& bands, const BandVector& depth, float longest_hold,
                          const BoostTuning& tuning)
{
    hold_ = clamp(hold_ + select(bands.thresholds <= bands.levels, 1, -1), 1, longest_hold);
    const BandVector step = depth * tuning.decay_step * (longest_hold + 1 - hold_);
    boost_ = select(bands.levels <= bands.thresholds, max(boost_ - step, 0), boost_);

    // A loud background that has risen far above the last dialogue must not be boosted.
    const BandMask is_drowned = (peaks_ + db_to_level(10) <= bands.thresholds) &
                                (bands.levels >= db_to_level(-50)) &
                                (boost_ > tuning.fast_decay_step);
    boost_ = select(is_drowned, boost_ - tuning.fast_decay_step, boost_);
}

}  // namespace nuv
