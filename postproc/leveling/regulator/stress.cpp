/*
 * Turns the band levels of a block into a relief per band, which is high where the programme hides
 * distortion. Each update first smooths the levels, and the envelopes, the masking estimate and
 * the spectral balance are then read from them. The masking estimate is the target of one
 * broadband factor, which falls and rises at different speeds and which onsets in the high bands
 * can hurry. The bands then follow that factor, either at once or gliding.
 */
#include "postproc/leveling/regulator/stress.h"

#include <algorithm>

namespace nuv {
namespace {

constexpr unsigned kFirstHighBand = 14;
constexpr float kOnsetMargin = db_to_level(2.5);

}  // namespace

BalanceScale balance_scale(const RateConfig& rate)
{
    constexpr float kBrightHertz = 3200;
    constexpr float kBrighteningHertz = 500;
    const auto bands = static_cast<float>(rate.band_count);
    const float nyquist = static_cast<float>(rate.base_rate) / 2;

    BalanceScale scale{1 / bands, {}, kBrightHertz / nyquist, kBrighteningHertz / nyquist};
    for (unsigned band = 0; band < rate.band_count; ++band) {
        // The band count cancels against mean_weight, so weighted_sum / mean in follow_balance is
        // the loudness-weighted mean frequency over half the base rate.
        scale.band_weights[band] = static_cast<float>(rate.band_centres[band]) / (bands * nyquist);
    }
    return scale;
}

void StressDetector::update(const nuv_tvox_regulator_config& config, const BalanceScale& scale,
                            const StressInput& input)
{
    // The order matters: follow_levels refreshes levels_ for the three steps after it, and masking
    // may read factor_, which must still be the previous block's.
    follow_levels(config, input);
    const Excess excess = follow_envelopes(config);
    const float target = masking(config, input.distortion_slope);
    const float balance = follow_balance(config, scale);

    const bool is_bright = balance > scale.bright;
    // A deep reduction raises the bar: after a gain of -6 dB the high bands must lead the low ones
    // by 6 dB instead of 2.5 dB.
    const bool is_strong_onset =
        excess.high > excess.low + std::max(-input.previous_reduction, kOnsetMargin);
    const bool is_bright_onset = excess.high > excess.low + kOnsetMargin && is_bright &&
                                 balance - smoothed_balance_ > scale.brightening;
    const float factor = next_factor(config.stress, target, is_strong_onset, is_bright_onset);
    // next_factor runs even when frozen, so the holds keep counting down, but its result is
    // dropped and the factor can only stay or fall to 0.3.
    factor_ = input.frozen ? cautious_factor() : factor;

    const bool may_jump = is_bright || strong_onset_hold_ != 0;
    for (unsigned band = 0; band < config.band_count; ++band) {
        float& relief = relief_[band];
        // A band that does not jump glides with the rise smoother, downwards too. Frozen blocks
        // never jump, since follow_levels then leaves rising_ false.
        const bool jumps = may_jump && rising_[band] && relief <= factor_;
        relief = jumps ? factor_ : config.stress.smoothing.rise.step(relief, factor_);
    }
}

void StressDetector::follow_levels(const nuv_tvox_regulator_config& config,
                                   const StressInput& input)
{
    for (unsigned band = 0; band < config.band_count; ++band) {
        const float level = input.levels[band];
        levels_[band] = input.frozen ? level : config.stress.follower.step(levels_[band], level);
        rising_[band] = levels_[band] < level;
    }
}

StressDetector::Excess StressDetector::follow_envelopes(const nuv_tvox_regulator_config& config)
{
    const float low = power_sum(levels_.data(), kFirstHighBand);
    // Needs at least kFirstHighBand bands, or the unsigned count wraps.
    const float high = power_sum(&levels_[kFirstHighBand], config.band_count - kFirstHighBand);
    low_envelope_ = config.stress.follower.step(low_envelope_, low);
    high_envelope_ = config.stress.follower.step(high_envelope_, high);
    // The low excess stops at 0, so a drop in the bass alone cannot pass for an onset of the high
    // bands.
    return {std::max(low - low_envelope_, 0.0f), high - high_envelope_};
}

// 1 when the programme covers all the distortion that its lower bands cause, 0 when much of it
// stands out. The distortion is tracked in half levels.
float StressDetector::masking(const nuv_tvox_regulator_config& config, float distortion_slope) const
{
    constexpr unsigned kFirstBand = 2;
    constexpr unsigned kEndBand = 19;
    constexpr float kDistortionBelowSignal = db_to_level(40) / 2;
    constexpr float kMaskedBelowSignal = db_to_level(10) / 2;
    constexpr float kTooQuietToJudge = db_to_level(-60);
    constexpr float kFullyAudible = 0.00625f;

    // The first pass takes the slope off again, so the running distortion enters at -1 whatever
    // the slope.
    float distortion = distortion_slope / 2 - 1;
    float audible = 0;
    float loudest = kSilenceLevel;
    for (unsigned band = kFirstBand; band < std::min(config.band_count, kEndBand); ++band) {
        const float half_level = levels_[band] / 2;
        // A band at -20 dB causes distortion at -60 dB. With a slope of 10 dB, -70 dB of it
        // reaches the next band; a signal of -80 dB there masks only up to -90 dB, so 20 dB stand
        // out.
        distortion =
            std::max(distortion - distortion_slope / 2, half_level - kDistortionBelowSignal);
        const float unmasked = distortion - (half_level - kMaskedBelowSignal);
        audible += std::max(unmasked, 0.0f) * config.stress.audibility[band] * 0.25f;
        loudest = std::max(loudest, levels_[band]);
    }
    // Too little signal to judge by: the target is then no higher than the present factor, so
    // relief cannot grow.
    if (loudest < kTooQuietToJudge) return cautious_factor();
    return 1 - std::min(audible / kFullyAudible, 1.0f);
}

float StressDetector::follow_balance(const nuv_tvox_regulator_config& config,
                                     const BalanceScale& scale)
{
    constexpr float kLeastMeanLoudness = 0.3f;
    float sum = 0;
    float weighted_sum = 0;
    for (unsigned band = 0; band < config.band_count; ++band) {
        const float loudness = levels_[band] - kSilenceLevel;
        sum += loudness;
        weighted_sum += loudness * scale.band_weights[band];
    }
    const float mean = scale.mean_weight * sum;
    // Also keeps the division below away from a mean near 0. After such a block the smoothed
    // balance starts again from 0.
    if (mean < kLeastMeanLoudness) return smoothed_balance_ = 0;

    const float balance = weighted_sum / mean;
    smoothed_balance_ = config.stress.smoothing.step(smoothed_balance_, balance);
    return balance;
}

// Relief is withdrawn quickly and granted slowly, unless an onset in the high bands masks at once.
float StressDetector::next_factor(const StressConfig& config, float target, bool is_strong_onset,
                                  bool is_bright_onset)
{
    float factor = target;
    if (factor_ >= target) {
        factor = config.smoothing.fall.step(factor_, target);
    } else if (is_strong_onset) {
        // The factor stays at the target, without smoothing. The hold is already counted down once
        // in this block, so 3 hold blocks let bands jump in this block and the next.
        strong_onset_hold_ = config.hold_blocks;
    } else {
        if (is_bright_onset) bright_onset_hold_ = config.hold_blocks;
        const float speed_up = bright_onset_hold_ != 0 ? config.onset_speed_up : 0;
        const OnePole rise = config.smoothing.rise;
        // Weight moves from the old value to the target and the sum stays the same: 0.9 and 0.1
        // with a speed-up of 0.2 become 0.7 and 0.3.
        factor = OnePole{rise.keep - speed_up, rise.take + speed_up}.step(factor_, target);
    }
    if (bright_onset_hold_ != 0) --bright_onset_hold_;
    if (strong_onset_hold_ != 0) --strong_onset_hold_;
    return factor;
}

float StressDetector::cautious_factor() const
{
    return std::min(factor_, 0.3f);
}

}  // namespace nuv
