// The compressor on the inline variant's harmonics. The loudest channel sets one gain for all.
#pragma once

#include <span>

#include "postproc/base/follower.h"
#include "postproc/base/params.h"
#include "postproc/base/rate_config.h"
#include "postproc/spatial/bass/inline_signal.h"

namespace nuv {

struct BassCompressorSettings {
    bool enable;
    float makeup;  // a level
    float threshold_db;
    float knee_db;  // its whole width
    float slope;    // dB of gain per dB above the threshold
    OnePole level_smoothing;
    TwoWayPole gain_smoothing;
};

BassCompressorSettings bass_compressor_settings(const BassCompressorParams& params,
                                                const RateConfig& rate);

struct BassCompressor {
    PerChannel<float> levels;  // linear
    float gain_db;

    // The signals are measured as `headroom_gain` times what they are.
    void process(const BassCompressorSettings& settings, float headroom_gain,
                 std::span<BassSignal> channels);
};

}  // namespace nuv
