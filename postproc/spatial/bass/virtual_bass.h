// The virtual bass as a stage of the chain: harmonics that suggest the bass which a small speaker
// cannot play. An instance has at most one of two variants, and that one delays every channel
// whether it is switched on or not, so that the latency never changes.
#pragma once

#include "postproc/base/block.h"
#include "postproc/base/stage.h"
#include "postproc/spatial/bass/fft_bass.h"
#include "postproc/spatial/bass/inline_bass.h"

namespace nuv {

class VirtualBass : public Stage {
public:
    void lay_out(zep::Carver& memory, const InstanceConfig& config);
    static size_t scratch_size(const InstanceConfig& config);
    void init(const InstanceConfig& config);
    void commit(const InstanceConfig& config, const ParamChange& change);
    void reset(const InstanceConfig& config);

    void process(Block& block);

private:
    void drop_channels_from(unsigned first);
    void follow_volume_block(const Block& block);

    nuv_tvox_vbass1_state* fft_ = nullptr;
    nuv_tvox_vbass2_state* inline_ = nullptr;
    SlotDelay upper_;  // empty up to 48 kHz

    // Of the last block.
    unsigned channels_ = 0;
    bool volume_block_was_off_ = false;
};

}  // namespace nuv
