// Fixed per-band gains on the processing channels: the process optimizer and the height filters.
#pragma once

#include "postproc/base/block.h"
#include "postproc/base/stage.h"
#include "postproc/core/stages/height_filters.h"

namespace nuv {

class ChannelShaper : public Stage {
public:
    void commit(const InstanceConfig& config, const ParamChange& change);
    void process(Block& block) const;

private:
    PerChannel<HybridGains> optimizer_gains_{};
    // All the gains above were halved this many times to keep them in range.
    int32_t optimizer_halvings_ = 0;
};

}  // namespace nuv
