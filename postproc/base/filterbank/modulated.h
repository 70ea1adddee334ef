// The post-processor's use of the DSP library's modulated filterbank: B samples per slot to B
// complex bands and back, with unit gain.
//
// The legacy arrangement matches the decoder's QMF bank and delays by 577 samples; the plain one
// delays by 4 B.
#pragma once

#include <cstddef>
#include <span>

#include "dsp/filterbank/modulated_slot.h"
#include "postproc/base/rate_config.h"

namespace nuv {

inline constexpr auto& NUV_TVOX_PVT_MFB_RCP10KM_P64SFZ301_LEGACY = TQS_MFB_P10KM_P64SFZ301_LEGACY;
inline constexpr auto& NUV_TVOX_PVT_MFB_TWID64O = TQS_MFB_TWID64O;

// In the layouts of zepdec/dsp/modulated_filterbank.h.
struct MfbTables {
    const float* prototype;
    const float* twiddles;
};

MfbTables mfb_tables(const RateConfig& rate);

// One channel's history, in either direction. Zeros are silence.
constexpr size_t mfb_history_floats(unsigned bands)
{
    return tqs::kMfbHistorySlots * bands;
}

struct nuv_tvox_mfb_state {
    float* histories;
    const tqs_fft_pair* fft;
    unsigned bands;
    unsigned position;  // in the history rings, shared by all channels
};

size_t NUV_TVOX_PVT_mfb_rcp10km_ana_query_mem(unsigned channels, unsigned bands);
// The synthesis needs as much.
size_t NUV_TVOX_PVT_mfb_rcp10km_ana_query_scratch(unsigned bands);

// A silent analysis in `memory`.
nuv_tvox_mfb_state* NUV_TVOX_PVT_mfb_rcp10km_ana_init(unsigned channels, unsigned bands,
                                                      void* memory);
void mfb_clear_channel(nuv_tvox_mfb_state& state, unsigned channel);
inline void NUV_TVOX_PVT_mfb_rcp10km_ana_close(nuv_tvox_mfb_state&) {}

// in[slot][channel] is B samples and out[slot][channel] receives B bands.
using MfbAnalysis = void(nuv_tvox_mfb_state& state, const MfbTables& tables, void* scratch,
                         unsigned channels, std::span<const PerChannel<tqs_cplx*>> out,
                         std::span<const PerChannel<const float*>> in);

MfbAnalysis NUV_TVOX_PVT_mfb_rcp10km_ana_process;
MfbAnalysis NUV_TVOX_PVT_mfb_rcp10km_ana_process_legacy;

// One slot of one channel. `fft` is the forward pair of length `bands`.
void NUV_TVOX_PVT_mfb_rcp10km_syn_process(float* history, const tqs_fft_pair* fft,
                                          const MfbTables& tables, void* scratch, unsigned bands,
                                          bool legacy, const tqs_cplx* in, float* out);

}  // namespace nuv
