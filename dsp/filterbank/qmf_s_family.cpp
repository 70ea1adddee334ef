// The entry points of the S family of QMF banks.
#include <algorithm>

#include "dsp/filterbank/qmf_bank.h"

using namespace tqs;

// Must fit in 112 bytes, against 120 for the L family.
struct tqs_qmf_analysisS_ctx : QmfBankOf<QmfFamily::s, QmfDirection::analysis> {};
struct tqs_qmf_synthesisS_ctx : QmfBankOf<QmfFamily::s, QmfDirection::synthesis> {};

void TQS_qmf_analysisS_query_mem(uint32_t bands, int32_t kind, uint32_t* static_bytes,
                                 uint32_t* scratch_bytes, uint32_t* record_bytes)
{
    // Counts below 64 all get the sizes of 32 bands. For 16 bands and four periods the history
    // takes (128 + 8) * 7 = 952 bytes plus slack.
    qmf_query(QmfFamily::s, QmfDirection::analysis, bands, kind, static_bytes, scratch_bytes,
              record_bytes);
}

tqs_qmf_analysisS_ctx* tqs_qmf_analysisS_open(uint32_t bands, uint32_t slots, int32_t flavour,
                                              uint32_t periods, const float* prototype,
                                              void* static_mem, void* scratch_mem, void* record_mem)
{
    // Accepts 8, 16, 32 and 64 bands; 48 gives null here, though the L family takes it.
    return qmf_open<tqs_qmf_analysisS_ctx>({bands, slots, flavour, periods, prototype}, static_mem,
                                           scratch_mem, record_mem);
}

void TQS_qmf_analysisS_init(tqs_qmf_analysisS_ctx* bank)
{
    // Also run by the open call, so a fresh bank needs no separate init.
    qmf_clear(*bank);
}

void TQS_qmf_analysisS_close(tqs_qmf_analysisS_ctx*) {}

void TQS_CLqmf_analysisS(tqs_qmf_analysisS_ctx* bank, tqs_cplx* const* out, const float* in)
{
    // Advances the ring by one slot for each slot processed, so consecutive calls continue one
    // signal.
    qmf_analyse(*bank, out, in);
}

void TQS_Lqmf_analysisS(tqs_qmf_analysisS_ctx* bank, float* out, const float* in)
{
    // Shares the history with the complex path; the two differ only in what they do with the
    // folded signal.
    qmf_analyse_real(*bank, out, in);
}

void TQS_qmf_analysisS_set_slot_increment(tqs_qmf_analysisS_ctx* bank, uint32_t increment)
{
    // Counted in floats from the start of one output slot to the next. Below the band count, slots
    // would overlap.
    bank->slot_increment = increment;
}

uint32_t TQS_qmf_analysisS_get_delay(const tqs_qmf_analysisS_ctx* bank)
{
    // With four periods of 32 bands this is 128 - 16 = 112 samples.
    return bank->analysis_delay();
}

void TQS_qmf_synthesisS_query_mem(uint32_t bands, int32_t kind, uint32_t* static_bytes,
                                  uint32_t* scratch_bytes, uint32_t* record_bytes)
{
    // The scratch matches that of an analysis: 4 floats per sized band, which is 2M complex
    // values.
    qmf_query(QmfFamily::s, QmfDirection::synthesis, bands, kind, static_bytes, scratch_bytes,
              record_bytes);
}

tqs_qmf_synthesisS_ctx* tqs_qmf_synthesisS_open(uint32_t bands, uint32_t slots, int32_t flavour,
                                                uint32_t periods, const float* prototype,
                                                void* static_mem, void* scratch_mem,
                                                void* record_mem)
{
    return qmf_open<tqs_qmf_synthesisS_ctx>({bands, slots, flavour, periods, prototype}, static_mem,
                                            scratch_mem, record_mem);
}

void TQS_qmf_synthesisS_init(tqs_qmf_synthesisS_ctx* bank)
{
    // Parameters, tables and slot increment survive; only the partial sums are zeroed.
    qmf_clear(*bank);
}

void TQS_qmf_synthesisS_close(tqs_qmf_synthesisS_ctx*) {}

void TQS_Sqmf_synthesisCL(tqs_qmf_synthesisS_ctx* bank, float* out, const tqs_cplx* const* in)
{
    // Runs at the default gain of 2.
    qmf_synthesise(*bank, out, in);
}

void TQS_Sqmf_synthesisL(tqs_qmf_synthesisS_ctx* bank, float* out, const float* in)
{
    qmf_synthesise_real(*bank, out, in);
}

void TQS_qmf_synthesisS_set_slot_increment(tqs_qmf_synthesisS_ctx* bank, uint32_t increment)
{
    // Read by the real path alone, to find each slot in `in`.
    bank->slot_increment = increment;
}

uint32_t TQS_qmf_synthesisS_get_delay(const tqs_qmf_synthesisS_ctx* bank)
{
    // For four periods of 32 bands 113 samples, one more than the analysis.
    return bank->synthesis_delay();
}

void TQS_qmf_synthesisS_copy_states(tqs_qmf_synthesisS_ctx* to, const tqs_qmf_synthesisS_ctx* from)
{
    // Copies the signal state only: slot count, flavour, prototype and increment of `to` remain
    // its own.
    std::copy_n(from->history, to->history_length(), to->history);
}
