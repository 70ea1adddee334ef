// What happens to the low bands ahead of the upmixer: the LFE channel is low-passed, and the bass
// of the other channels can be moved into it.
#pragma once

#include <array>

#include "postproc/base/block.h"
#include "postproc/base/stage.h"

namespace nuv {

// Keeps the pass band of an input's LFE channel, raised by 10 dB to its playback level.
void condition_lfe(Block& block);

class BassExtraction : public Stage {
public:
    void commit(const InstanceConfig& config, const ParamChange& change);

    // Gives the block an LFE channel if it has none.
    void process(Block& block) const;

private:
    std::array<float, kHybridSubBands> weights_{};  // the share of each sub-band that is moved
    unsigned cutoff_band_ = 0;
};

}  // namespace nuv
