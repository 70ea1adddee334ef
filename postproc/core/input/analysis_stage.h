// Brings PCM or QMF input into the hybrid band domain, at half its amplitude.
#pragma once

#include "postproc/base/block.h"
#include "postproc/base/filterbank/modulated.h"
#include "postproc/base/filterbank/subband_split.h"
#include "postproc/base/stage.h"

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
    void analyse_pcm(const Block& block, size_t first_sample, PerChannel<const tqs_cplx*>& bands);
    void split_slot(const nuv_tvox_block_record& signal, unsigned channel, unsigned slot,
                    const tqs_cplx* qmf_bands);
    void split_hybrid(const nuv_tvox_block_record& signal, unsigned channels, unsigned slot);
    tqs_cplx* delayed_slot(unsigned position, unsigned channel) const;
    tqs_cplx* hybrid_value(unsigned band, unsigned position, unsigned channel) const;

    const RateConfig* rate_ = nullptr;

    void* filterbank_memory_ = nullptr;
    nuv_tvox_mfb_state* filterbank_ = nullptr;

    // The legacy filterbank is followed by the hybrid split, the plain one by the subband split.
    // The hybrid split keeps the windows of all channels side by side, so that it splits as many
    // at once as a vector holds, in a ring that holds each slot twice: the window that ends at
    // slot s starts at position s + 1.
    tqs_cplx* hybrid_history_ = nullptr;
    unsigned hybrid_position_ = 0;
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
