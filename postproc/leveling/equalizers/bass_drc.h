// A compressor in each of the lowest analysis bands, with one gain for all output channels.
#pragma once

#include "postproc/base/block.h"
#include "postproc/base/output_levels.h"
#include "postproc/base/stage.h"
#include "postproc/leveling/equalizers/bass_drc_band.h"

namespace nuv {

class BassDrc : public Stage {
public:
    void commit(const InstanceConfig& config, const ParamChange& change);
    void reset(const InstanceConfig&) { gains_ = {}; }
    void process(const Block& block, OutputLevels& output);

private:
    std::array<BassDrcCurve, kBassDrcBands> curves_{};
    std::array<float, kBassDrcBands> gains_{};
};

}  // namespace nuv
