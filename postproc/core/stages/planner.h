// Decides the plan and the gain budget of each block.
#pragma once

#include "postproc/base/block.h"
#include "postproc/base/stage.h"

namespace nuv {

class Planner : public Stage {
public:
    void init(const InstanceConfig& config);
    void reset(const InstanceConfig& config);

    // The advanced headphone virtualizer is planned only when it has a complete tuning.
    void process(Block& block, bool has_headphone_tuning);

    // Of the last block.
    bool ran_advanced_speaker() const { return ran_advanced_speaker_; }

private:
    void schedule_volume_block(BlockPlan& plan);

    VolumeMode last_volume_mode_ = VolumeMode::off;
    // When the volume block moves, the audio inside the virtual bass has to drain first.
    unsigned transition_blocks_ = 0;
    unsigned transition_progress_ = 0;
    bool in_transition_ = false;
    bool ran_advanced_speaker_ = false;
};

}  // namespace nuv
