/*
 * Runs the DSP library's filterbank slot by slot for the post-processor. The analysis keeps the
 * histories of all its channels in one state with a shared ring position, while the synthesis
 * works on a single history that the caller passes in. Both build a short-lived setup from tables,
 * transform and scratch at each call. The size queries run the same carving code as the real
 * layout, so the two cannot drift apart.
 */
#include "postproc/base/filterbank/modulated.h"

#include <algorithm>

#include "common/carver.h"
#include "dsp/fft/pair_selection.h"

namespace nuv {
namespace {

// Used for the size query as well as for init, so state and histories are reserved in the same
// order in both. Nothing is written when no state was obtained.
nuv_tvox_mfb_state* lay_out(zep::Carver& memory, unsigned channels, unsigned bands)
{
    auto* state = memory.take<nuv_tvox_mfb_state>();
    auto* histories = memory.buffer<float>(channels * mfb_history_floats(bands));
    if (state) *state = {histories, tqs::select_forward_pair(static_cast<int>(bands)), bands, 0};
    return state;
}

tqs_cplx* carve_work(zep::Carver& scratch, unsigned bands)
{
    return scratch.reserve<tqs_cplx>(size_t{2} * bands);
}

tqs::MfbSetup make_setup(const MfbTables& tables, const tqs_fft_pair* fft, void* scratch,
                         unsigned bands)
{
    // Carving starts again at the beginning of the scratch memory each time, so its contents are
    // not kept from one call to the next.
    zep::Carver memory(scratch);
    return {tables.prototype, tables.twiddles, fft, carve_work(memory, bands), bands};
}

float* history_of(const nuv_tvox_mfb_state& state, unsigned channel)
{
    return state.histories + channel * mfb_history_floats(state.bands);
}

void analyse(tqs::MfbAnalysis variant, nuv_tvox_mfb_state& state, const MfbTables& tables,
             void* scratch, unsigned channels, std::span<const PerChannel<tqs_cplx*>> out,
             std::span<const PerChannel<const float*>> in)
{
    // The number of slots is taken from `in`, so `out` needs at least as many entries.
    const tqs::MfbSetup setup = make_setup(tables, state.fft, scratch, state.bands);
    for (size_t slot = 0; slot < in.size(); ++slot) {
        for (unsigned channel = 0; channel < channels; ++channel) {
            tqs::mfb_analyse_slot(setup, variant, history_of(state, channel), state.position,
                                  out[slot][channel], in[slot][channel]);
        }
        // Moves once per slot, after the last channel: the channels share the position, and
        // advancing it inside the inner loop would put them at different places in their rings.
        state.position = tqs::mfb_next_position(state.position);
    }
}

}  // namespace

MfbTables mfb_tables(const RateConfig& rate)
{
    // Tested first, so the legacy tables win whatever the number of QMF bands.
    if (rate.legacy_filterbank) {
        return {NUV_TVOX_PVT_MFB_RCP10KM_P64SFZ301_LEGACY.data(), NUV_TVOX_PVT_MFB_TWID64O.data()};
    }
    switch (rate.qmf_bands()) {
        case 256: return {TQS_MFB_P10KM_P4_319SC_256M.data(), TQS_MFB_TWID256E.data()};
        case 128: return {TQS_MFB_P10KM_P4_319SC_128M.data(), TQS_MFB_TWID128E.data()};
        default: return {TQS_MFB_P10KM_P4_319SC.data(), TQS_MFB_TWID64E.data()};
    }
}

size_t NUV_TVOX_PVT_mfb_rcp10km_ana_query_mem(unsigned channels, unsigned bands)
{
    // The larger of the library's own figure and the layout used here, so that lay_out fits in
    // either case.
    return std::max(TQS_mfb_p10km_analysisL_query_mem(channels, 0, bands),
                    zep::carved_size([&](zep::Carver& dry) { lay_out(dry, channels, bands); }));
}

size_t NUV_TVOX_PVT_mfb_rcp10km_ana_query_scratch(unsigned bands)
{
    return zep::carved_size([&](zep::Carver& dry) { carve_work(dry, bands); });
}

nuv_tvox_mfb_state* NUV_TVOX_PVT_mfb_rcp10km_ana_init(unsigned channels, unsigned bands,
                                                      void* memory)
{
    // The memory must have at least the size queried for the same channels and bands; the returned
    // state lies inside it.
    zep::Carver carver(memory);
    return lay_out(carver, channels, bands);
}

void mfb_clear_channel(nuv_tvox_mfb_state& state, unsigned channel)
{
    // The ring position stays as it is, because the other channels are still using it.
    std::fill_n(history_of(state, channel), mfb_history_floats(state.bands), 0.0f);
}

void NUV_TVOX_PVT_mfb_rcp10km_ana_process(nuv_tvox_mfb_state& state, const MfbTables& tables,
                                          void* scratch, unsigned channels,
                                          std::span<const PerChannel<tqs_cplx*>> out,
                                          std::span<const PerChannel<const float*>> in)
{
    analyse(tqs::MfbAnalysis::plain, state, tables, scratch, channels, out, in);
}

void NUV_TVOX_PVT_mfb_rcp10km_ana_process_legacy(nuv_tvox_mfb_state& state, const MfbTables& tables,
                                                 void* scratch, unsigned channels,
                                                 std::span<const PerChannel<tqs_cplx*>> out,
                                                 std::span<const PerChannel<const float*>> in)
{
    analyse(tqs::MfbAnalysis::legacy, state, tables, scratch, channels, out, in);
}

void NUV_TVOX_PVT_mfb_rcp10km_syn_process(float* history, const tqs_fft_pair* fft,
                                          const MfbTables& tables, void* scratch, unsigned bands,
                                          bool legacy, const tqs_cplx* in, float* out)
{
    // The flag selects only the variant. The tables arrive separately, so both must follow the
    // same rate configuration.
    const auto variant =
        legacy ? tqs::MfbSynthesis::legacy_extra_latency : tqs::MfbSynthesis::even_0;
    tqs::mfb_synthesise_slot(make_setup(tables, fft, scratch, bands), variant, history, out, in);
}

}  // namespace nuv
