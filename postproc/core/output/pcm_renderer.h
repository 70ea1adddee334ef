// The output stage as a stage of the chain.
#pragma once

#include "postproc/base/stage.h"
#include "postproc/core/output/output_stage.h"

namespace nuv {

class PcmRenderer : public Stage {
public:
    void lay_out(zep::Carver& memory, const InstanceConfig& config)
    {
        memory_ =
            memory.reserve(NUV_TVOX_PVT_output_stage_query_mem(*config.rate, config.max_channels));
    }
    static size_t scratch_size(const InstanceConfig& config)
    {
        return output_stage_query_scratch(*config.rate);
    }
    void init(const InstanceConfig& config)
    {
        stage_ = NUV_TVOX_PVT_output_stage_init(memory_, config.max_channels, *config.rate);
    }
    void reset(const InstanceConfig&) { output_stage_reset(*stage_); }
    void close() { output_stage_close(*stage_); }

    void process(Block& block, float gain_offset, nuv_tvox_pcm_block& pcm)
    {
        NUV_TVOX_PVT_output_stage_process(*stage_, block, gain_offset, pcm);
    }

    // What the regulators get to know of the last block. They do not react to the main limiter
    // while the hearing protection is on.
    LimiterGains limiter_gains() const
    {
        const LimiterGains gains = stage_->limiter_gains;
        return {stage_->hearing_protection.is_enabled() ? 0 : gains.main, gains.woofer};
    }

private:
    void* memory_ = nullptr;
    nuv_tvox_output_stage* stage_ = nullptr;
};

}  // namespace nuv
