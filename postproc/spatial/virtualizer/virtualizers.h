// The stage that renders a block for headphones or for a pair of loudspeakers, with whichever of
// the four virtualizers the plan asks for.
#pragma once

#include "postproc/base/block.h"
#include "postproc/base/stage.h"
#include "postproc/spatial/virtualizer/advanced/tuning.h"

namespace nuv {

struct VirtualizerState;

// Does nothing in an instance of the minimal profile.
class Virtualizers : public Stage {
public:
    void lay_out(zep::Carver& memory, const InstanceConfig& config);
    static size_t scratch_size(const InstanceConfig& config);
    void init(const InstanceConfig& config);
    void commit(const InstanceConfig& config, const ParamChange& change);
    void reset(const InstanceConfig& config);
    void process(Block& block);

    // Whether the advanced headphone virtualizer has all the tables that it needs.
    bool has_headphone_tuning() const;
    // The records in use; all null in an instance of the minimal profile.
    nuv_tvox_advvirt_tuning headphone_tuning() const;
    // Null is the built-in tuning. The blob has `words` words, or kLengthFromHeader. Returns false
    // when the blob is ignored altogether, and true when the advanced renderer starts afresh, as it
    // does after a damaged blob too.
    bool set_headphone_tuning(const RateConfig& rate, const int32_t* blob, size_t words);

private:
    VirtualizerState* state_ = nullptr;
};

}  // namespace nuv
