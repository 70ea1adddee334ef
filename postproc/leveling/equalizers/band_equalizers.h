// The equalizers that are a fixed gain in each analysis band.
#pragma once

#include "postproc/base/block.h"
#include "postproc/base/output_levels.h"
#include "postproc/base/stage.h"
#include "postproc/leveling/bands/band_vector.h"

namespace nuv {

// The listener's: the graphic equalizer and the bass enhancer, the same in every channel.
class ToneControls : public Stage {
public:
    void commit(const InstanceConfig& config, const ParamChange& change);
    void process(Block& block, OutputLevels& output) const;

private:
    BandVector bass_shelf_;
};

// The device's: a correction for each output channel, which the visualiser does not show.
void run_audio_optimizer(const Block& block, OutputLevels& output);

}  // namespace nuv
