/*
 * Scores how fast a spectrum varies and, separately, turns a confidence into a decision with
 * hysteresis. Band powers go through a comparison of two adjoining spans, a moving mean and a slow
 * smoother, all of which keep state, so blocks must arrive in order and one at a time.
 */
#include "postproc/leveling/dialogue/speech_detector.h"

#include <utility>

#include "common/ring_position.h"

namespace nuv {

float SpeechDetector::update(const BandVector& levels, const DialogueTuning& tuning,
                             unsigned band_count)
{
    constexpr float kUndecidedChange = 0.25f;
    const BandVector powers = first_bands(band_exp2(kLog2PowerPerLevel * levels), band_count);
    const float change = mean_change(spectral_change(powers, tuning.spectrum_blocks),
                                     kSpectraPerChangeWindow * tuning.spectrum_blocks);
    // Held steady, speech_ settles at 4 times the bracket, as 0.04 / (1 - 0.99) is 4: a mean
    // change of 0 leads to -1, 0.3 to 0.2, and 0.5 or more to 1.
    speech_ = 0.99f * speech_ + 0.04f * (std::min(change, 2 * kUndecidedChange) - kUndecidedChange);
    return speech_;
}

// From 0 when the last `length` blocks have the spectrum of those before, to 1 when they share
// none.
float SpeechDetector::spectral_change(const BandVector& powers, unsigned length)
{
    powers_[spectrum_position_] = powers;
    BandVector spectrum;
    for (unsigned row = 0; row < length; ++row) spectrum = spectrum + powers_[row];

    // The slot still holds the sum made `length` blocks ago, so the two spans adjoin without
    // overlapping. During the first lap it is zero, which makes the change 1.
    const BandVector before = std::exchange(spectra_[spectrum_position_], spectrum);
    spectrum_position_ = zep::ring_next(spectrum_position_, length);
    return 1 - 2 * sum(before * spectrum) / sum(before * before + spectrum * spectrum);
}

float SpeechDetector::mean_change(float change, unsigned length)
{
    const float share = change / static_cast<float>(length);
    lap_sum_ += share;
    window_sum_ += share - std::exchange(changes_[change_position_], share);
    // Once per lap the exact sum takes over, so that rounding errors cannot pile up.
    change_position_ = zep::ring_next(change_position_, length);
    if (change_position_ == 0) {
        window_sum_ = std::exchange(lap_sum_, 0.0f);
    }
    return window_sum_;
}

bool SpeechGate::update(float confidence)
{
    constexpr float kHighestThreshold = 0.65f;
    const float objection = is_open_ ? 1 - confidence : confidence;
    if (objection < std::min(1 - doubt_, kHighestThreshold)) {
        // doubt_ stays at or below 0.5, which keeps the threshold between 0.5 and 0.65. An
        // objection of 0.2 takes it from 0.5 to 0.215, after which an objection of 0.6 no longer
        // flips the gate.
        doubt_ = 0.95f * std::min(doubt_, objection) + 0.025f;
    } else {
        is_open_ = !is_open_;
        doubt_ = 1 - objection;
    }
    return is_open_;
}

}  // namespace nuv
