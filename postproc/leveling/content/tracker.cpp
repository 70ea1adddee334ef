/*
 * Turns class scores into smoothed steering weights. NUV_TVOX_PVT_mi_smooth takes in new scores
 * and keeps their decaying peaks in the tracker; NUV_TVOX_PVT_mi_decide and derive_steering read
 * those, so they belong after it. These three advance filters, ramps or countdowns in the tracker,
 * so an extra call shifts the timing. Two switches with hold times turn the binaural and
 * music-mode scores into on and off, and one-pole fades soften the changes. mi_aux_weight just
 * maps smoothed scores to a weight and keeps no state.
 */
#include "postproc/leveling/content/tracker.h"

#include <algorithm>
#include <cmath>

namespace nuv {
namespace {

// clang-format off
constexpr std::array<nuv_tvox_mi_rate_constants, kRateFamilies> kRateConstants{{
    {one_pole(0.9963101f), 0.5493164f, 0.2746582f, one_pole(0.9926337f),
     {one_pole(0.9972793f), one_pole(0.9951251f)}, one_pole(0.9877946f), one_pole(0.9980037f),
     960, 1.0f / 1920},
    {one_pole(0.9959844f), 0.5046844f, 0.2523422f, one_pole(0.9919848f),
     {one_pole(0.9970391f), one_pole(0.9946951f)}, one_pole(0.9867225f), one_pole(0.9978274f),
     882, 1.0f / 1764},
    {one_pole(0.9944702f), 0.3662109f, 0.1831055f, one_pole(0.9889709f),
     {one_pole(0.9959217f), one_pole(0.9926965f)}, one_pole(0.9817479f), one_pole(0.9970071f),
     640, 1.0f / 1280},
}};
// clang-format on

// The hysteresis of both switches: a change starts beyond the first score and is called off
// beyond the second.
constexpr float kUndecided = 0.5f;
// A score that wavers between 0.25 and 0.6 starts no change, whichever way the switch stands.
constexpr float kStartOn = 0.6f;
constexpr float kKeepTurningOn = 0.45f;
constexpr float kStartOff = 0.25f;
constexpr float kKeepTurningOff = 0.55f;
constexpr int kIdle = -1;

// The clearer the score, the shorter the hold.
int hold_blocks(float score, float hold)
{
    constexpr int kBlocksPerHoldUnit = 4096;
    const float units = hold - std::abs(kUndecided - score) * hold;
    // With hold 0.5, a score of 0.6 gives 0.45 units or 1843 blocks, and a score of 0.2 gives 0.35
    // units or 1433. The cap limits the count to 4095.
    return std::min(static_cast<int>(units * kBlocksPerHoldUnit), kBlocksPerHoldUnit - 1);
}

float boost_music(nuv_tvox_mi_tracker& tracker, float music)
{
    // Each step of dialogue amount below this deepens the boost by a fifth.
    constexpr int32_t kAmountWithoutBoost = 9;
    constexpr float kDepthPerStep = 0.2f;
    // The ramp counts calls of this function, so it must run once per block. After the last ramp
    // block the score passes unchanged.
    if (tracker.ramp_blocks_done >= tracker.constants->ramp_blocks) return music;
    ++tracker.ramp_blocks_done;
    tracker.ramp -= tracker.constants->ramp_step;
    const float depth =
        std::clamp(static_cast<float>(kAmountWithoutBoost - tracker.dialog_amount) * kDepthPerStep,
                   0.0f, 1.0f);
    // Closes part of the gap to 1. A dialogue amount of 7 gives depth 0.4; with the ramp at 0.25,
    // music 0.6 becomes 0.6 + 0.25 * 0.4 * 0.4 = 0.64.
    return music + tracker.ramp * depth * (1 - music);
}

// The music score as far as no rival class contests it.
float uncontested(float music, float rival)
{
    // The square spares weak rivals: a rival of 0.5 takes off a quarter, one of 1 takes
    // everything.
    return music * (1 - rival * rival);
}

float leveler_weight(nuv_tvox_mi_tracker& tracker)
{
    const nuv_tvox_mi_rate_constants& constants = *tracker.constants;
    const nuv_tvox_mi_scores& scores = tracker.smoothed;
    const bool is_music = tracker.music_mode.step(scores.music_mode, constants.music_mode_hold);
    const float share = tracker.music_mode_share =
        constants.music_mode_fade.step(tracker.music_mode_share, is_music ? 1 : 0);
    // In music mode the larger of noise and effects lowers the weight; outside it noise alone
    // does, and speech offsets that. Noise 0.8, speech 0.5 and no effects give 0.2 in full music
    // mode and 0.6 outside it.
    return share * (1 - std::max(scores.noise, scores.effects)) +
           (1 - share) * (1 - scores.noise * (1 - scores.speech));
}

// Two S-curves that push a value away from the middle: shallow below the lower knee, steep between
// the knees, and shallow again above.
float compressor_curve(float music)
{
    constexpr float kLowerKnee = 0.3f;
    constexpr float kUpperKnee = 0.7f;
    constexpr float kShallowSlope = 0.4f;
    constexpr float kSteepSlope = 1.9f;
    constexpr float kAtLowerKnee = 0.12f;  // kShallowSlope * kLowerKnee
    constexpr float kAtUpperKnee = 0.88f;  // 1 - kShallowSlope * (1 - kUpperKnee)
    if (music <= kLowerKnee) return kShallowSlope * music;
    // Runs from 0.12 to 0.88 and maps 0.5 to itself. The pieces meet at both knees, so a new slope
    // or knee needs new offsets too.
    if (music < kUpperKnee) return kSteepSlope * (music - kLowerKnee) + kAtLowerKnee;
    return kShallowSlope * (music - kUpperKnee) + kAtUpperKnee;
}

// Reaches 1 before the top.
float virtualizer_curve(float music)
{
    constexpr float kLowerKnee = 0.225f;
    constexpr float kUpperKnee = 0.525f;
    constexpr float kTop = 0.749f;
    constexpr float kShallowSlope = 0.4444444f;  // 4/9
    constexpr float kTwoThirds = 0.6666667f;
    // The steep part is 4 * (2/3 * music - 1/8), a slope of 8/3.
    constexpr float kSteepScale = 4;
    constexpr float kSteepOffset = 0.125f;
    if (music <= kLowerKnee) return kShallowSlope * music;
    // Gives 0.1 at the lower knee and 0.9 at the upper, the same as the shallow pieces there.
    if (music < kUpperKnee) return kSteepScale * (kTwoThirds * music - kSteepOffset);
    // Just below kTop this has reached about 0.9996, so the step to 1 is tiny.
    if (music < kTop) return kShallowSlope * music + kTwoThirds;
    return 1;
}

}  // namespace

bool MusicModeSwitch::step(float score, float hold)
{
    constexpr OnePole kSlowMean{0.9975f, 0.0025f};
    // Stepped on each call, whatever the countdown does. A score that jumps from 0 to 1 takes
    // about 370 calls to pass kStartOn, and the hold begins only then.
    slow_score = kSlowMean.step(slow_score, score);

    if (countdown < 0) {
        const bool starts = is_on ? slow_score < kStartOff : slow_score > kStartOn;
        if (starts) countdown = hold_blocks(slow_score, hold);
    } else if (countdown == 0) {
        // The score is not consulted again here: a hold that has run down flips the switch.
        is_on = !is_on;
        countdown = kIdle;
    } else {
        const bool goes_on = is_on ? slow_score <= kKeepTurningOff : slow_score >= kKeepTurningOn;
        // A single slow score beyond the keeping threshold drops the whole hold. The next attempt
        // has to pass the start threshold again and counts from the beginning.
        countdown = goes_on ? countdown - 1 : kIdle;
    }
    return is_on;
}

bool BinauralSwitch::step(float score, float hold)
{
    // Switching off is held this many times as long as switching on.
    constexpr int kReleaseFactor = 4;
    const auto enter = [this](State next, int count) {
        state = next;
        countdown = count;
    };
    const bool is_due = score < kUndecided && countdown == 0;

    switch (state) {
        case State::off:
            if (score > kStartOn) enter(State::arming, kReleaseFactor * hold_blocks(score, hold));
            break;
        case State::arming:
            if (is_due) {
                enter(State::on, kIdle);
            } else if (score > kKeepTurningOn) {
                countdown = std::max(countdown - kReleaseFactor, 0);
            }
            break;
        case State::on:
            if (score < kStartOff) {
                enter(State::releasing, kReleaseFactor * hold_blocks(score, hold));
            }
            break;
        case State::releasing:
            if (is_due) {
                enter(State::off, kIdle);
            } else if (score > kKeepTurningOff) {
                // Back to on at once; a later release starts with a full new hold.
                enter(State::on, kIdle);
            } else {
                // One per call from a hold multiplied by four makes the release long. At 0, a
                // score from 0.5 to 0.55 keeps the switch waiting here.
                countdown = std::max(countdown - 1, 0);
            }
            break;
    }
    // The states in between report the side they come from, so the result changes only when a hold
    // has run out.
    return state == State::on || state == State::releasing;
}

nuv_tvox_mi_tracker::nuv_tvox_mi_tracker(RateFamily family)
    : constants(&kRateConstants[static_cast<size_t>(family)])
{
}

nuv_tvox_mi_tracker& NUV_TVOX_PVT_mi_smooth(nuv_tvox_mi_tracker& tracker,
                                            const nuv_tvox_mi_scores& scores)
{
    const OnePole decay = tracker.constants->score_decay;
    const auto follow_peaks = [decay](float& state, float score) {
        // A rise is taken over at once, a fall only through the decay: from 0.3, a score of 0.8
        // gives 0.8 directly.
        state = state < score ? score : decay.step(state, score);
    };
    tracker.latest_speech = scores.speech;
    tracker.latest_music = boost_music(tracker, scores.music);

    nuv_tvox_mi_scores& smoothed = tracker.smoothed;
    follow_peaks(smoothed.speech, scores.speech);
    follow_peaks(smoothed.music, tracker.latest_music);
    follow_peaks(smoothed.noise, scores.noise);
    follow_peaks(smoothed.effects, scores.effects);
    follow_peaks(smoothed.binaural, scores.binaural);
    if (std::max(tracker.latest_music, scores.speech) < std::max(scores.noise, scores.effects)) {
        smoothed.music_mode = decay.step(smoothed.music_mode, scores.music_mode);
    }
    return tracker;
}

// Steps the switch, then fades its answer, so the result glides towards 0 while the switch is on
// and back towards 1 while it is off.
float NUV_TVOX_PVT_mi_decide(nuv_tvox_mi_tracker& tracker)
{
    const nuv_tvox_mi_rate_constants& constants = *tracker.constants;
    const bool is_binaural =
        tracker.binaural.step(tracker.smoothed.binaural, constants.binaural_hold);
    tracker.binaural_share =
        constants.binaural_fade.step(tracker.binaural_share, is_binaural ? 1 : 0);
    return 1 - tracker.binaural_share;
}

ContentSteering derive_steering(nuv_tvox_mi_tracker& tracker)
{
    const nuv_tvox_mi_rate_constants& constants = *tracker.constants;
    const float music = tracker.smoothed.music;
    const float speech = tracker.smoothed.speech;
    const float noise = tracker.smoothed.noise;
    const float effects = tracker.smoothed.effects;

    // The three weights differ in their rivals: speech here, effects as well for the compressor,
    // and noise too for the virtualizer. With music 0.8, speech 0.5 and effects 1, this one heads
    // for 0.6 and the other two for 0.
    tracker.ieq_weight =
        constants.music_weight.step(tracker.ieq_weight, uncontested(music, speech));
    tracker.compressor_music = constants.music_weight.step(
        tracker.compressor_music, uncontested(music, std::max(speech, effects)));
    tracker.virtualizer_music = constants.virtualizer.step(
        tracker.virtualizer_music, uncontested(music, std::max({speech, noise, effects})));

    // speech_confidence and music_score are the latest values without decay, so they can drop at
    // once while the smoothed scores still fall.
    return {.leveler_weight = leveler_weight(tracker),
            .ieq_weight = tracker.ieq_weight,
            .speech_confidence = tracker.latest_speech,
            .music_score = tracker.latest_music,
            .music_confidence = compressor_curve(tracker.compressor_music),
            .virtualizer_amount = 1 - virtualizer_curve(tracker.virtualizer_music)};
}

float mi_aux_weight(const nuv_tvox_mi_scores& smoothed)
{
    constexpr float kSureNoise = 0.9f;
    constexpr float kWeakRival = 0.6f;
    constexpr float kFaintNoise = 0.2f;
    constexpr float kClearProgramme = 0.65f;

    const float noise = smoothed.noise;
    const float programme = std::max(smoothed.music, smoothed.speech);
    const float rival = std::max(programme, smoothed.effects);
    if (noise > rival) {
        // Noise 0.95 with rivals up to 0.5 gives 0. If either condition fails, the formula at the
        // end decides.
        if (rival < kWeakRival && noise > kSureNoise) return 0;
    } else if (noise < kFaintNoise || programme > kClearProgramme) {
        return 1;
    }
    // The cases in between: noise 0.7 with programme 0.4 gives 1 - 0.7 * 0.6 = 0.58, so programme
    // material softens the effect of noise.
    return std::clamp(1 - noise * (1 - programme), 0.0f, 1.0f);
}

}  // namespace nuv
