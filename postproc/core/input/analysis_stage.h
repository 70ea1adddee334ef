// Brings PCM or QMF input into the hybrid band domain, at half its amplitude.
#pragma once

#include "postproc/base/block.h"
#include "postproc/base/filterbank/modulated.h"
#include "postproc/base/filterbank/subband_split.h"
#include "postproc/base/stage.h"
#include "zepdec/dsp/hybrid.h"

namespace nuv {

class AnalysisStage : public Stage {
public:
    void lay_out(zep::Carver& memory, const InstanceConfig& config);
    static size_t scratch_size(const InstanceConfig& config);
    void init(const InstanceConfig& config) { rate_ = config.rate; }
    void reset(const InstanceConfig&) { restart(); }

    // Opens the filterbanks with silent histories.
    void restart();
    void close();
    // Forgets what channels first..end-1 carried when they were last in use.
    void clear_channels(unsigned first, unsigned end);

    // Fills block.signal from block number `index` of the call's input.
    void process(Block& block, unsigned index);

private:
    struct HybridBank {
        void* static_memory;
        void* record_memory;
        tqs_hybrid_analysis_ctx* context;
    };

    void analyse_pcm(const Block& block, size_t first_sample, PerChannel<const tqs_cplx*>& bands);
    void split_slot(const nuv_tvox_block_record& signal, unsigned channel, unsigned slot,
                    const tqs_cplx* qmf_bands);
    tqs_cplx* delayed_slot(unsigned position, unsigned channel) const;

    const RateConfig* rate_ = nullptr;

    void* filterbank_memory_ = nullptr;
    nuv_tvox_mfb_state* filterbank_ = nullptr;

    // The legacy filterbank is followed by hybrid banks, the plain one by the split.
    void* hybrid_scratch_ = nullptr;
    PerChannel<HybridBank> hybrid_banks_{};
    nuv_tvox_subband_split* split_ = nullptr;

    // A ring that delays the bands which are not split by as much as the split delays the others.
    tqs_cplx* delay_ = nullptr;
    unsigned delay_position_ = 0;
};

inline void NUV_TVOX_PVT_analysis_stage_setup(AnalysisStage& stage)
{
    stage.restart();
}

inline void NUV_TVOX_PVT_hybrid_analysis_close(AnalysisStage& stage)
{
    stage.close();
}

}  // namespace nuv
