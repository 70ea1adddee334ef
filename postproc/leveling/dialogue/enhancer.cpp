/*
 * Turns the band levels of the channel groups into a boost for the centre and cuts for the others.
 * The order within a block matters: levels are tracked, speech is rated, the floor moves, the
 * thresholds follow from these, then comes the boost and last the ducking, which needs the boosted
 * peaks. Steering swaps the source of the speech value, the floor estimator and the kind of boost,
 * while the floor and the smoothed boost carry over.
 */
#include "postproc/leveling/dialogue/enhancer.h"

#include <utility>

#include "postproc/leveling/bands/visualiser.h"

namespace nuv {
namespace {

using State = nuv_tvox_dialog_enhancer_state;

constexpr float kBoostPerAmount = db_to_level(0.75);

// The larger a step, from 2 dB up to 10 dB, the more of it is taken at once.
void track_levels(BandVector& tracked, const BandVector& levels, const DialogueTuning& tuning)
{
    const BandVector step = levels - tracked;
    // Four times what the step has beyond 2 dB: a step of 5 dB gives 12 dB, and 32 dB is the most.
    const BandVector size =
        4 * (clamp(abs(step), db_to_level(2), db_to_level(10)) - db_to_level(2));
    const auto share = [&](const TrackerSpeed& speed) {
        return speed.constant + speed.linear * size + speed.quadratic * 16 * size * size;
    };
    // The share weighs the new levels, not the old ones, so a larger share tracks faster.
    tracked = smoothed(levels, tracked, select(step >= 0, share(tuning.rise), share(tuning.fall)));
}

float speech_confidence(const Block& block)
{
    // Callers take the square root of this, which a negative value would turn into NaN.
    return std::clamp(block.steering.speech_confidence, 0.0f, 1.0f);
}

void track_floor(State& state, const Block& block, const BandVector& levels,
                 const DialogueTuning& tuning)
{
    const bool is_steered = block.params.steering.dialog_enhancer;
    // After a reset was_steered is empty and so differs from either value, which makes the first
    // block set up its estimator too. The floor is not cleared here, so the new estimator moves on
    // from where the other left it.
    const bool takes_over = std::exchange(state.was_steered, is_steered) != is_steered;
    if (is_steered) {
        if (takes_over) state.minimum_floor = {};
        state.minimum_floor.update(state.floor, levels, std::sqrt(speech_confidence(block)),
                                   tuning.minimum_floor);
    } else {
        if (takes_over) state.averaged_floor.start(tuning.averaged_floor);
        state.averaged_floor.update(state.floor, levels, tuning.averaged_floor);
    }
}

}  // namespace

void NUV_TVOX_PVT_dialog_enhancer_reset(State& state)
{
    state = {};
}

void DialogueEnhancer::lay_out(zep::Carver& memory, const InstanceConfig&)
{
    state_ = memory.take<State>();
}

void DialogueEnhancer::commit(const InstanceConfig& config, const ParamChange& change)
{
    // last_amount_ is left alone, so a steered boost that is switched on again with the same
    // amount starts from the low ceiling, even during speech.
    if (change.before.dialog.enable && !change.now.dialog.enable) {
        NUV_TVOX_PVT_dialog_enhancer_reset(*state_);
    }
    curves_ = amount_curves(*config.rate, change.now.dialog.amount);
}

void DialogueEnhancer::reset(const InstanceConfig&)
{
    NUV_TVOX_PVT_dialog_enhancer_reset(*state_);
    last_amount_ = 0;
}

BandVector DialogueEnhancer::find_boost(const Block& block, const DialogueBands& centre)
{
    // Per block and the same at every rate, unlike the keeps of the rate's tuning: the design has
    // them so. Their time constants are 0.76 s and 0.14 s at 48 kHz, and the longer blocks of the
    // other rates stretch them, by half at 32 kHz.
    constexpr float kCeilingKeep = 0.993f;
    constexpr float kBoostKeep = 0.963f;
    State& state = *state_;
    const BoostTuning& tuning = dialogue_tuning(block.rate).boost;
    const int32_t amount = block.params.dialog.amount;
    const bool is_new_amount = std::exchange(last_amount_, amount) != amount;
    const float full_ceiling = static_cast<float>(amount) * kBoostPerAmount;
    const float cap = state.cap.update(state.floor, centre.count);

    state.boost.track_peaks(centre, tuning);
    BandVector boost;
    if (block.params.steering.dialog_enhancer) {
        const bool is_speech = state.speech_gate.update(std::sqrt(speech_confidence(block)));
        const bool is_music = state.music_gate.update(block.steering.music_score);
        boost = state.boost.by_clearance(centre, is_speech, cap, tuning);

        if (is_new_amount) state.ceiling = is_speech ? full_ceiling : State::kLowCeiling;
        // Music wins over speech and lets the ceiling sink towards 0; with neither it holds. For
        // an amount of 8 the full ceiling is 6 dB, and 100 blocks of speech lift it from 2 dB to
        // about 4 dB.
        if (is_music) {
            state.ceiling *= kCeilingKeep;
        } else if (is_speech) {
            state.ceiling = kCeilingKeep * state.ceiling + (1 - kCeilingKeep) * full_ceiling;
        }
    } else {
        boost = state.boost.by_curves(centre, curves_, cap, tuning);
        state.ceiling = full_ceiling;
    }
    state.smoothed_boost = smoothed(state.smoothed_boost, boost, kBoostKeep);
    return min(state.smoothed_boost, state.ceiling);
}

void DialogueEnhancer::process(Block& block, GroupLevels& groups, float last_leveler_gain)
{
    constexpr float kLowestLevel = db_to_level(-120);
    State& state = *state_;
    const DialogueTuning& tuning = dialogue_tuning(block.rate);
    const DialogParams& params = block.params.dialog;
    const bool is_steered = block.params.steering.dialog_enhancer;
    const unsigned bands = block.rate.band_count;

    const auto levelled = [&](unsigned group) {
        return max(BandVector(groups.levels[group]) + last_leveler_gain, kLowestLevel);
    };
    for (unsigned group = 0; group < groups.levels.group_count; ++group) {
        track_levels(state.levels[group], levelled(group), tuning);
    }

    const BandVector momentary = levelled(kCentreGroup);
    const BandVector& levels = state.levels[kCentreGroup];
    const float detected_speech = state.centre_speech.update(levels, tuning, bands);
    const float front_speech = state.front_speech.update(state.levels[kFrontGroup], tuning, bands);
    // A confidence of 0.75 becomes 0.5. Below a confidence of 0.5 the value is negative, which can
    // raise the thresholds.
    const float speech = is_steered ? 2 * speech_confidence(block) - 1 : detected_speech;
    track_floor(state, block, momentary, tuning);
    // This holds references to the levels and the floor but computes the thresholds once, so it
    // must be built after both have been updated for the block.
    const DialogueBands centre{bands,
                               momentary,
                               levels,
                               state.floor,
                               dialogue_thresholds(levels, state.floor, speech, bands),
                               speech};

    std::array<BandVector, kChannelGroups> gains{find_boost(block, centre)};
    state.ducking.listen(centre, state.boost.peaks() + gains[kCentreGroup], front_speech,
                         tuning.ducking);
    for (unsigned group = kFrontGroup; group < groups.levels.group_count; ++group) {
        const BandVector ducking =
            state.ducking.gains(group, state.levels[group], centre, tuning.ducking);
        gains[group] = first_bands(params.ducking * ducking, bands);
    }

    // Cleared before the early return, or hidden_boost would go on reporting an old boost.
    // Tracking has run by then, so the state stays current while both settings are 0.
    state.steered_boost = 0;
    if (params.amount == 0 && params.ducking == 0) return;
    for (unsigned group = 0; group < groups.levels.group_count; ++group) {
        add_to(groups.gains[group], gains[group].values());
        if (!is_steered) add_to(groups.levels[group], gains[group].values());
    }
    show_gains(block, gains[kCentreGroup], StepRounding::towards_zero);
    if (is_steered) state.steered_boost = gains[kCentreGroup];
}

}  // namespace nuv
