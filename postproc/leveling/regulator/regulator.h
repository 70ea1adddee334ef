// The audio regulator: a multiband limiter that keeps each analysis band of a small loudspeaker
// below its threshold while it preserves the timbre.
#pragma once

#include <array>

#include "postproc/base/meters.h"
#include "postproc/base/params.h"
#include "postproc/leveling/regulator/gain_computer.h"
#include "postproc/leveling/regulator/sibilance.h"
#include "postproc/leveling/regulator/stress.h"

namespace nuv {

// All in the level unit. The reduced regulator uses none of it.
struct RegulatorSettings {
    RegulatorThresholds thresholds;
    float distortion_slope = 0;

    // With as many amounts as there are channels, each channel is regulated by itself.
    unsigned stress_count = 0;
    std::array<float, kRegulatorChannels> stress_amounts{};
    bool freeze_stress = false;

    bool sibilance_enable = false;
    unsigned sibilance_count = 0;
    std::array<std::array<float, kSibilanceAmounts>, kRegulatorChannels> sibilance_amounts{};
};

// The channels to regulate: one entry of each list per channel.
struct RegulatedChannels {
    unsigned count = 0;
    PerChannel<BandValues*> levels;
    PerChannel<BandValues*> gains;
    // Read only by the stress and sibilance detectors.
    PerChannel<const BandValues*> detector_levels;
};

struct nuv_tvox_regulator_state {
    const nuv_tvox_regulator_config* config = nullptr;
    BalanceScale balance_scale;
    // The full regulator uses its settings; the reduced one has flat thresholds.
    bool is_full = false;
    bool sibilance_enabled = false;
    unsigned channel_count = 0;
    unsigned group_count = 1;

    DetectedLevels levels;
    StressDetector stress;
    SibilanceDetector sibilance;
    std::array<GainComputer, kRegulatorChannels> groups;
};

// A reduced regulator at rest.
nuv_tvox_regulator_state make_regulator(const RateConfig& rate);

// A change restarts the stress detector.
void set_regulator_mode(nuv_tvox_regulator_state& state, bool is_full);

// Forgets the signal; the mode stays.
void NUV_TVOX_PVT_level_analysis_reset(nuv_tvox_regulator_state& state);

// Adds one block's reductions to the channels' levels and gains, and reports them in `meter`.
// `limiter_gain` is the level by which the peak limiter turned the previous block down.
void NUV_TVOX_PVT_level_analysis_process(nuv_tvox_regulator_state& state,
                                         const RegulatorSettings& settings,
                                         const nuv_tvox_regulator_inputs& inputs,
                                         const RegulatedChannels& channels, float limiter_gain,
                                         RegulatorMeter& meter);

}  // namespace nuv
