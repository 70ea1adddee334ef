/*
 * Follows the loudness of the programme for each group, in total and by band, at a speed that
 * depends on the content. The last group's total steers all groups: recent events give its
 * mobility, and the histogram tells how familiar the loudness reached so far is. Both go into one
 * pair of keeps, from which each value picks by its own direction. The slow values take the same
 * keeps scaled by the adaptation.
 */
#include "postproc/leveling/volume/programme_loudness.h"

namespace nuv {
namespace {

using State = nuv_tvox_volume_loudness_state;

// Less mobility than this freezes the loudness.
constexpr float kLeastMobility = 0.1f;

// The shares that a block keeps of a value, by the direction in which that value moves.
struct Keeps {
    // The defaults hold a value where it is, which find_keeps uses to freeze the loudness.
    float rising = kAlmostOne;
    float falling = kAlmostOne;
};

// How freely the loudness may move in this block, 0 to 1.
float find_mobility(State& state, bool is_rising, const Events& recent,
                    const ProgrammeParams& params)
{
    // A block that does not rise ends the hold, so the next rise starts by relying fully on events
    // again.
    if (!is_rising) {
        state.event_reliance = kAlmostOne;
        state.rising_blocks = 0;
        return recent.peaky;
    }
    if (state.rising_blocks < params.hold_length) {
        ++state.rising_blocks;
    } else {
        // After the hold, a lasting rise gets through even without events. With a reliance of 0.5
        // and recent.any at 0.2, the mobility is about 0.6.
        state.event_reliance *= params.hold_decay;
    }
    return state.event_reliance * recent.any + (kAlmostOne - state.event_reliance);
}

struct Evidence {
    float confidence;  // in the histogram, 0 to 1
    float surprise;    // 1 when the histogram has nothing at the programme loudness, down to 0
};

Evidence weigh_evidence(State& state, float loudness, const ProgrammeParams& params)
{
    constexpr uint32_t kFewestEntries = 5;
    constexpr float kUnsurprisingProbability = 0.075f;
    // With so few entries the base time constants apply, as full confidence and almost no surprise
    // change nothing. The stored confidence restarts from 0 and builds up once there are enough
    // entries.
    if (state.histogram.entries() < kFewestEntries) {
        state.confidence = 0;
        return {kAlmostOne, 1 - kAlmostOne};
    }
    state.confidence = settle(state.confidence, 1.0f, params.confidence_keep);
    // A probability of 0.03 gives a support of 0.4 and a surprise of 0.6, which shortens a rise to
    // about 0.38 of its time constant.
    const float support = state.histogram.probability(loudness) / kUnsurprisingProbability;
    return {state.confidence, 1 - std::min(support, kAlmostOne)};
}

Keeps find_keeps(float mobility, bool is_rising, Evidence evidence, const ProgrammeParams& params)
{
    // Full surprise shortens the time constant by a factor of 5 upwards and of 20 downwards.
    constexpr float kLog2RiseSpeedUp = 2.321928f;
    constexpr float kLog2FallSpeedUp = 4.321928f;
    if (mobility < kLeastMobility) return {};

    // Without confidence the time constants shrink to about a tenth.
    const float slowness = evidence.confidence + (kAlmostOne - evidence.confidence) * 0.1f;
    const float haste =
        fast_exp2(-evidence.surprise * (is_rising ? kLog2RiseSpeedUp : kLog2FallSpeedUp));
    const auto keep = [&](float exponent, float time_factor) {
        return (kAlmostOne - mobility) + mobility * fast_exp2(exponent / (slowness * time_factor));
    };
    // Haste applies only in the direction of the steering total; groups or bands that move the
    // other way keep the slower pace.
    return {keep(params.attack_exponent, is_rising ? haste : 1),
            keep(params.release_exponent, is_rising ? 1 : haste)};
}

}  // namespace

void follow_programme(State& state, const VolumeAnalysis& analysis, const ProgrammeParams& params)
{
    if (analysis.reset) state = {};
    // The steering values are read before the loop below overwrites the programme.
    const float loudness = analysis.loudness[analysis.last].total;
    const float so_far = state.programme[analysis.last].total;
    const bool is_rising = loudness > so_far;
    const bool is_pause = loudness <= kPauseLoudness;

    const float mobility = find_mobility(state, is_rising, analysis.recent_events, params);
    // Pauses and frozen blocks stay out of the histogram, and the mobility serves as the weight of
    // the others.
    if (!is_pause && mobility > kLeastMobility) {
        state.histogram.offer(loudness, mobility, params.emission_step);
    }
    const Keeps keeps =
        find_keeps(mobility, is_rising, weigh_evidence(state, so_far, params), params);

    for (unsigned group = 0; group <= analysis.last; ++group) {
        const Loudness& now = analysis.loudness[group];
        Loudness& programme = state.programme[group];
        Loudness& slow = state.slow[group];

        // Chosen before programme.total changes. The slow total shares this choice, even where it
        // lies on the other side of the new loudness.
        float keep = now.total > programme.total ? keeps.rising : keeps.falling;
        // A pause holds only the last group's programme total; its bands and the other groups go
        // on with their own keeps.
        if (group == analysis.last && is_pause) keep = kAlmostOne;
        programme.total = settle(programme.total, now.total, keep);
        slow.total = settle(slow.total, now.total, keep * analysis.adaptation);

        const BandVector band_keeps =
            select(now.bands > programme.bands, keeps.rising, keeps.falling);
        programme.bands = settle(programme.bands, now.bands, band_keeps);
        slow.bands = settle(slow.bands, now.bands, band_keeps * analysis.adaptation);
    }
}

}  // namespace nuv
