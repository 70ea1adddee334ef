/*
 * Works out a gain of 0 or less per band for the front and surround groups, to keep them a margin
 * below the centre's dialogue. What listen gathers from the centre in a block, gains then applies
 * to each group: it derives a goal from the group's background and moves there in whole steps. The
 * background is learnt only in bands where the centre is below its threshold.
 */
#include "postproc/leveling/dialogue/ducking.h"

namespace nuv {
namespace {

constexpr float kQuarter = 0.25f;

constexpr float quarter_level(double decibels)
{
    return db_to_level(decibels / 4);
}

}  // namespace

void Ducking::listen(const DialogueBands& centre, const BandVector& dialogue_levels,
                     float front_speech, const DuckingTuning& tuning)
{
    dialogue_ =
        smoothed(dialogue_, max(kQuarter * dialogue_levels, quarter_level(-80)), tuning.level_keep);
    centre_dominance_ =
        0.95f * centre_dominance_ + 0.05f * std::clamp(centre.speech - front_speech, 0.0f, 1.0f);
    lasting_speech_ = tuning.level_keep * lasting_speech_ + (1 - tuning.level_keep) * centre.speech;

    const BandMask is_heard =
        (centre.thresholds < centre.levels) & (centre.levels > db_to_level(-75));
    const auto heard_bands = static_cast<unsigned>(sum(select(is_heard, 1, 0), centre.count));
    // Integer division: of 20 bands, at least 6 must be heard.
    has_dialogue_ = heard_bands > centre.count / 4;
}

BandVector Ducking::gains(unsigned group, const BandVector& levels, const DialogueBands& centre,
                          const DuckingTuning& tuning)
{
    constexpr float kMostSteps = 32768;
    Group& state = groups_[group - kFrontGroup];

    const BandVector heard =
        smoothed(state.background, max(kQuarter * levels, quarter_level(-100)), tuning.level_keep);
    state.background = select(centre.levels < centre.thresholds, heard, state.background);

    // The front may carry dialogue itself, and an inaudible background needs no ducking.
    float depth = std::min(lasting_speech_ + 1, 1.0f);
    if (group == kFrontGroup) depth = std::min(depth, centre_dominance_);
    // 0 at -90 dB and 1 at -80 dB, before the clamp to depth.
    const BandVector audibility = (state.background - quarter_level(-90)) * (1 / quarter_level(10));
    const BandVector shortfall = min(dialogue_ - state.background - tuning.margins, 0);
    state.goal = smoothed(state.goal, shortfall * clamp(audibility, 0, depth), tuning.goal_keep);

    const float step = tuning.step_scale * 0x1p-13f;
    const BandVector above_goal = state.steps * step - state.goal;
    // Without dialogue every band climbs one step per block towards 0, whatever its goal.
    const BandVector move =
        has_dialogue_ ? select(above_goal < -step, 1, select(above_goal > step, -1, 0)) : 1;
    const BandVector gain = select(abs(move) > 0, (state.steps + move) * step, state.goal);
    state.steps = clamp(state.steps + move, -kMostSteps, 0);
    // A step up from 0 would otherwise come out as a boost.
    return min(gain, 0) * (1 / kQuarter);
}

}  // namespace nuv
