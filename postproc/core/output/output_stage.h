// From bands back to PCM at its final level: synthesis, hearing protection and the peak limiters.
#pragma once

#include <span>

#include "postproc/base/block.h"
#include "postproc/core/output/hearing_protection.h"
#include "postproc/core/output/peak_limiter.h"
#include "postproc/leveling/regulator/regulators.h"
#include "zepdec/dsp/fft.h"
#include "zepdec/dsp/hybrid.h"

namespace nuv {

// A hybrid synthesis has no history, so one bank serves every channel.
struct nuv_tvox_hybrid_synthesis_set {
    void* memory;
    tqs_hybrid_synthesis_ctx* bank;
};

void NUV_TVOX_PVT_hybrid_synthesis_setup(nuv_tvox_hybrid_synthesis_set& set);

struct nuv_tvox_output_stage {
    const RateConfig* rate;
    unsigned channel_count;  // of the last block
    WooferRouting woofer;    // likewise

    nuv_tvox_hybrid_synthesis_set hybrid;
    const tqs_fft_pair* fft;
    std::span<float> synthesis_histories;

    nuv_tvox_hearing_protection hearing_protection;
    nuv_tvox_peak_limiter main_limiter;
    nuv_tvox_peak_limiter woofer_limiter;
    LimiterGains limiter_gains;  // the lowest of the last block
};

size_t NUV_TVOX_PVT_output_stage_query_mem(const RateConfig& rate, unsigned max_channels);
size_t output_stage_query_scratch(const RateConfig& rate);

nuv_tvox_output_stage* NUV_TVOX_PVT_output_stage_init(void* memory, unsigned max_channels,
                                                      const RateConfig& rate);
void output_stage_reset(nuv_tvox_output_stage& stage);
void output_stage_close(nuv_tvox_output_stage& stage);

// Renders block.signal, raised by the level `gain_offset`, into the channels of `pcm`. The signal
// has at most the channels that the stage was made for, and is spent afterwards.
void NUV_TVOX_PVT_output_stage_process(nuv_tvox_output_stage& stage, Block& block,
                                       float gain_offset, nuv_tvox_pcm_block& pcm);

}  // namespace nuv
