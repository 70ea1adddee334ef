// From the processing channels to the output channels, and which of those is the woofer.
#pragma once

#include <optional>

#include "postproc/base/block.h"
#include "postproc/base/routing/sparse_matrix.h"
#include "postproc/base/stage.h"

namespace nuv {

class OutputMatrix : public Stage {
public:
    void commit(const InstanceConfig& config, const ParamChange& change);

    // Mixes through the caller's matrix; without one, only takes the LFE's 10 dB off again.
    void process(Block& block);

private:
    // The matrix leaves out silent channels, so it fits only one set of inputs.
    struct Inputs {
        unsigned count;
        ChannelMask silent;

        bool operator==(const Inputs&) const = default;
    };

    void mix(const OutputParams& params, nuv_tvox_block_record& signal);

    nuv_tvox_sparse_matrix matrix_;
    std::optional<Inputs> built_for_;
};

}  // namespace nuv
