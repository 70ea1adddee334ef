/*
 * Judges, block by block, whether the sound has sunk to a steady background, and turns that into
 * the share of its gain that the leveler keeps. watch_background smooths the levels into
 * loudnesses and, in quiet blocks only, updates the floor, the long-term loudness and the spread
 * between them. The spread and the activity then drive the phase, and the phase moves the two
 * weights, so these steps depend on their order. steering_weight changes nothing: it combines the
 * weights with the content analysis's opinion, and expects watch_background to have seen the block
 * first.
 */
#include "postproc/leveling/volume/steering.h"

#include <numbers>

namespace nuv {
namespace {

using State = nuv_tvox_volume_steering_state;

// A block is quiet below both of these.
constexpr float kQuietEvent = 0.2f;
constexpr float kQuietActivity = 0.25f;

// The floor has been watched for long enough to be trusted.
constexpr uint32_t kKnownFloorBlocks = 100;

// While nothing at all happens, the floor creeps to the present loudness, also upwards.
void settle_floor(State& state, const BandVector& loudness, const VolumeAnalysis& analysis)
{
    constexpr float kNoiseSkew = 0.5f;
    constexpr uint32_t kSlowFrom = 10;
    constexpr uint32_t kFastFrom = 20;
    if (analysis.events.any > 0 || analysis.skew >= kNoiseSkew) {
        state.settled_blocks = 0;
        return;
    }
    // The count before this block decides: the first 10 settled blocks change nothing, the next 10
    // move the floor slowly.
    const uint32_t settled = state.settled_blocks++;
    if (settled < kSlowFrom) return;
    const bool is_fast = settled >= kFastFrom;
    // Stepping back makes only every third block a fast one: the count runs 20, 18, 19, 20, with
    // slow steps at 18 and 19. It also keeps the counter from growing without end.
    if (is_fast) state.settled_blocks = settled - 2;
    const BandVector goal = min(loudness, kBackgroundCaps);
    // The outer cap is needed although the goal is capped, because track_floor can set the floor
    // to an uncapped loudness.
    state.floor = min(smoothed(state.floor, goal, is_fast ? 0.99f : 0.999f), kBackgroundCaps);
}

void track_floor(State& state, const BandVector& loudness, float activity)
{
    constexpr uint32_t kMostFloorBlocks = 600;
    if (activity <= 0) {
        // The goal is never above the floor, so silence can only lower it.
        state.floor = smoothed(state.floor, min(loudness, state.floor), 0.9f);
        // What silence leaves of the floor says nothing about the next background.
        state.restarts_floor = true;
    } else if (state.restarts_floor) {
        // The first block after silence replaces the floor outright. Taking the minimum would hold
        // it at the low value that silence left.
        state.floor = loudness;
        state.restarts_floor = false;
        state.floor_blocks = 0;
    } else {
        state.floor = min(state.floor, loudness);
        // Past 600 the count falls back to 100, not to 0, so a known floor stays known until
        // silence restarts it.
        if (++state.floor_blocks > kMostFloorBlocks) state.floor_blocks = kKnownFloorBlocks;
    }
}

// Takes the natural logarithm of a scaled sum of e^loudness. Raising all bands by x raises the
// result by about x, so differences of two estimates are on the loudness scale. With 20 bands at
// loudness 0 the sum is 20, the estimate 0.5 and the result about -0.69.
float log_noise_estimate(const BandVector& loudness, unsigned band_count)
{
    const float estimate =
        0.025f * sum(band_exp2(loudness * std::numbers::log2e_v<float>), band_count);
    return cubic_log2(std::max(estimate, 0.0005f)) * std::numbers::ln2_v<float>;
}

void track_spread(State& state, const BandVector& loudness, unsigned band_count)
{
    constexpr OnePole kSmoother = one_pole(0.9);
    if (state.restarts_long_term) state.long_term = loudness;
    state.restarts_long_term = false;
    state.long_term = smoothed(state.long_term, loudness, 0.98f);
    state.log_floor = kSmoother.step(state.log_floor, log_noise_estimate(state.floor, band_count));
    state.log_long_term =
        kSmoother.step(state.log_long_term, log_noise_estimate(state.long_term, band_count));
    state.spread = state.log_long_term - state.log_floor;
}

// From here on the design is ours; see docs/tables.md.

// A spread, on the loudness scale, of about 5 and 20 dB.
constexpr float kAtFloor = 0.022f;
constexpr float kNearFloor = 0.09f;

// Moves the phase by at most one step, then lets an onset override it. The earliest way into the
// background phase is one background block to start waiting and 401 more after it.
void advance_phase(State& state, bool is_background, bool is_onset)
{
    constexpr uint32_t kWaitBlocks = 401;
    using enum State::Phase;
    switch (state.phase) {
        case programme:
            state.quiet_blocks = 0;
            if (is_background) state.phase = waiting;
            break;
        case waiting:
            // Blocks that are not background pause the count but do not clear it. Only an onset
            // does, by way of the programme phase.
            if (is_background && ++state.quiet_blocks == kWaitBlocks) state.phase = background;
            break;
        case background: break;
        case returning:
            if (state.programme_weight == 1) state.phase = programme;
            break;
    }
    if (is_onset) {
        // A weight that has begun to fade must climb back through `returning`; one still at 1 can
        // go straight to `programme`.
        state.phase = state.programme_weight < 1 ? returning : programme;
        state.restarts_long_term = true;
    }
}

void move_weights(State& state)
{
    constexpr float kFadeKeep = 0.99f;
    constexpr OnePole kReturn = one_pole(0.9);
    constexpr float kLargestBackgroundWeight = 0.3f;

    if (state.phase == State::Phase::background) {
        // The weight halves in about 69 blocks.
        state.programme_weight *= kFadeKeep;
        // The livelier the background, the likelier it is to be meant.
        const float liveliness = (state.spread - kAtFloor) / (kNearFloor - kAtFloor);
        // A spread of 0.022 or less gives 0, 0.056 gives 0.15, and 0.09 or more gives 0.3. The
        // value stays as it is in the other phases.
        state.background_weight = kLargestBackgroundWeight * std::clamp(liveliness, 0.0f, 1.0f);
    } else if (state.phase == State::Phase::returning) {
        state.programme_weight = kReturn.step(state.programme_weight, 1);
        // advance_phase leaves `returning` only at exactly 1, which the smoother by itself
        // approaches ever more slowly.
        if (state.programme_weight > 0.999f) state.programme_weight = 1;
    }
}

}  // namespace

void watch_background(State& state, const VolumeAnalysis& analysis,
                      const nuv_tvox_volume_rate_params& params)
{
    constexpr float kOnsetEvent = 0.8f;
    constexpr float kOnsetActivity = 0.3f;

    // This runs for loud blocks too, since the follower keeps its state in `levels` from block to
    // block.
    const BandVector loudness = NUV_TVOX_PVT_volume_curve_interp(NUV_TVOX_PVT_band_levels_smooth(
        analysis.sound_levels[analysis.last], analysis.reset, params.fast_followers, state.levels));
    // The divisor is the largest band count at every rate, so the activity is not scaled up where
    // fewer bands are in use.
    const float activity = sum(band_activity(min(loudness, kActiveLoudness))) / kMaxAnalysisBands;

    const bool is_quiet = analysis.events.any < kQuietEvent && activity < kQuietActivity;
    if (is_quiet) {
        track_floor(state, loudness, activity);
        settle_floor(state, loudness, analysis);
        track_spread(state, loudness, params.band_count);
    }

    // Silence counts as background at once. Other sound needs a floor watched for 100 blocks and a
    // small spread.
    const bool is_near_floor =
        activity <= 0 || (state.floor_blocks >= kKnownFloorBlocks && state.spread < kNearFloor);
    advance_phase(state, is_quiet && is_near_floor,
                  analysis.events.any >= kOnsetEvent || activity >= kOnsetActivity);
    move_weights(state);
}

float steering_weight(const State& state, const VolumeAnalysis& analysis, float content_weight)
{
    float weight = content_weight;
    if (content_weight >= 0.998f) {
        weight *= state.programme_weight;
    } else if (state.programme_weight > 0.999f) {
        return 1;
    } else {
        const float event = analysis.recent_events.any;
        if (event > kQuietEvent) weight = std::min(weight + event, 1.0f);
        // Suppose the content weight is 0.4, the recent event 0.3 and the programme weight 0.5.
        // The event lifts 0.4 to 0.7, and the blend gives 0.4 + 0.14 = 0.54.
        weight = 0.8f * state.programme_weight + 0.2f * weight;
    }
    if (weight >= 1) return 1;
    // The background weight is a lower end from which the rest is scaled: 0.1 and 0.54 give 0.1 +
    // 0.54 * 0.9 = 0.586. The clamp matters because a negative content weight can pull the blend
    // below 0.
    return std::max(state.background_weight + weight * (1 - state.background_weight), 0.0f);
}

}  // namespace nuv
