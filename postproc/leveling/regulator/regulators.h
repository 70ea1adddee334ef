// The regulator stage of the output tail: one regulator for the main channels, one for the woofer.
#pragma once

#include "postproc/base/block.h"
#include "postproc/base/output_levels.h"
#include "postproc/base/stage.h"
#include "postproc/leveling/regulator/regulator.h"

namespace nuv {

class Regulators : public Stage {
public:
    void init(const InstanceConfig& config);
    void commit(const InstanceConfig& config, const ParamChange& change);
    void reset(const InstanceConfig& config);

    // For every block that reaches the tail, whether or not the regulators are on.
    void follow_switches(const Block& block);
    // `limiter_gains` are those of the last block.
    void process(Block& block, OutputLevels& output, LimiterGains limiter_gains);

private:
    nuv_tvox_regulator_state main_;
    nuv_tvox_regulator_state woofer_;
    RegulatorSettings main_settings_;
    RegulatorSettings woofer_settings_;
    bool enabled_ = false;
    bool woofer_enabled_ = false;
};

}  // namespace nuv
