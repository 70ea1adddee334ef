// The dialogue enhancer: it boosts dialogue in the centre group and ducks the other groups. It
// finds speech by itself, or is steered by the content analysis.
#pragma once

#include <optional>

#include "postproc/base/block.h"
#include "postproc/base/stage.h"
#include "postproc/leveling/dialogue/ducking.h"
#include "postproc/leveling/dialogue/noise_floor.h"
#include "postproc/leveling/dialogue/speech_detector.h"

namespace nuv {

struct nuv_tvox_dialog_enhancer_state {
    static constexpr float kLowCeiling = db_to_level(2);

    std::array<BandVector, kChannelGroups> levels{};
    SpeechDetector centre_speech;
    SpeechDetector front_speech;
    SpeechGate speech_gate;
    SpeechGate music_gate;

    std::optional<bool> was_steered;
    AveragedFloor averaged_floor;
    MinimumFloor minimum_floor;
    BandVector floor;
    BoostCap cap;

    DialogueBoost boost;
    BandVector smoothed_boost;
    float ceiling = kLowCeiling;
    Ducking ducking;

    // The last block's boost if it was steered, else 0.
    BandVector steered_boost;
};

void NUV_TVOX_PVT_dialog_enhancer_reset(nuv_tvox_dialog_enhancer_state& state);

class DialogueEnhancer : public Stage {
public:
    void lay_out(zep::Carver& memory, const InstanceConfig& config);
    void commit(const InstanceConfig& config, const ParamChange& change);
    void reset(const InstanceConfig& config);

    // `groups` has two or three. `last_leveler_gain` is the broadband gain that the volume
    // leveler gave the last block.
    void process(Block& block, GroupLevels& groups, float last_leveler_gain);

    // A steered boost is hidden from the volume block, which would otherwise level it away.
    const BandVector& hidden_boost() const { return state_->steered_boost; }

private:
    BandVector find_boost(const Block& block, const DialogueBands& centre);

    nuv_tvox_dialog_enhancer_state* state_ = nullptr;
    AmountCurves curves_;
    int32_t last_amount_ = 0;  // outlasts switching off
};

}  // namespace nuv
