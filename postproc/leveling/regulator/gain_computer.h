// The regulator's way from detected levels to band gains, for one independently regulated group of
// channels. Everything inside works in half levels.
#pragma once

#include "postproc/leveling/regulator/config.h"

namespace nuv {

struct nuv_tvox_regulator_inputs {
    float timbre_preservation;  // 0 to 1
    float postgain;
    float headroom;  // the gain that the signal will still get
    float overdrive;
    float detection_offset;
};

// Per band, in the level unit.
struct RegulatorThresholds {
    BandValues low{};
    BandValues high{};
    // An isolated band keeps its own gain: it neither follows its neighbours nor pulls at them.
    PerBand<bool> isolated{};
};

struct DetectedLevels {
    BandValues fast = uniform_bands(kSilenceLevel);
    BandValues slow = uniform_bands(kSilenceLevel);
    PerBand<bool> rising{};
};

class GainComputer {
public:
    struct Input {
        const nuv_tvox_regulator_config& config;
        const nuv_tvox_regulator_inputs& inputs;
        const DetectedLevels& levels;
        float limiter_gain;
        // Null: flat thresholds, no isolated band, and the timbre preserved in full.
        const RegulatorThresholds* tuning;
        // What stress and sibilance take off the tuned thresholds, as a gain.
        const BandValues& tuning_cut;
    };

    void update(const Input& input);

    const BandValues& gains() const { return gains_; }

private:
    static constexpr float kRestingOffset = 0.06922409f;  // 9 dB

    void follow_limiter(const RelaxationConfig& config, float limiter_gain);
    void add_mean_gain(const Input& input, const PerBand<bool>& isolated, BandValues& gains);
    void smooth(const Input& input, const BandValues& gains);
    void spread(unsigned band_count, const PerBand<bool>& isolated);

    float threshold_offset_ = kRestingOffset;
    float mean_gain_ = 0;
    BandValues smoothed_ = uniform_bands(db_to_level(0.5));
    BandValues gains_{};
};

}  // namespace nuv
