// The stage that classifies the input and steers the other features by what it finds.
#pragma once

#include "postproc/base/block.h"
#include "postproc/base/stage.h"
#include "postproc/leveling/content/analyzer.h"
#include "postproc/leveling/content/tracker.h"

namespace nuv {

struct nuv_tvox_mi_state {
    nuv_tvox_mi_analyzer analyzer;
    nuv_tvox_mi_tracker tracker;
    float binaural_input_gain = 0;
};

class ContentAnalysis : public Stage {
public:
    void lay_out(zep::Carver& memory, const InstanceConfig& config);
    static size_t scratch_size(const InstanceConfig& config);
    void init(const InstanceConfig& config);
    void commit(const InstanceConfig& config, const ParamChange& change);
    void reset(const InstanceConfig& config);
    // Wipes all that the analysis has learnt of the signal, and its set-up.
    void close();

    // Sets block.steering and the leveler's weight floor, unless the caller brought values.
    void process(Block& block);

    // Null for an instance without content analysis.
    const nuv_tvox_mi_state* state() const { return state_; }

private:
    void analyse(const Block& block, bool binaural);

    nuv_tvox_mi_state* state_ = nullptr;
    MiBinauralMemory* binaural_memory_ = nullptr;
};

}  // namespace nuv
