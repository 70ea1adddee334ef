// QMF banks: M real samples per time slot to M sub-band samples and back.
//
// Query the sizes, open a bank in three blocks of your own, process, close and release the blocks.
// A bank is used by one thread at a time. Its scratch block keeps nothing between calls, so banks
// that run one after the other may share one. Sample buffers need only the alignment of a float.
//
// Parameters:
//     bands       M: 8, 16, 32, 48 or 64
//     slots       time slots per processing call
//     flavour     the phase reference, see tqs_qmf_flavour; the same in both banks of a pair
//     periods     P: 4 or 5
//     prototype   2PM taps that must outlive the bank, see qmf_tables.h
//     kind        in a size query: P is 5 when one of its two low bits is set, else 4
//
// With u the last 2PM input samples, oldest first, and h the prototype, a slot of P = 5 is
//
//     X[k] = g / 2M * sum over n of h[n] u[n] exp(-j pi (k + 1/2) (n mod 2M + rho) / M).
//
// Analysis followed by synthesis returns the input 2PM - M + 1 samples later.
#pragma once

#include <stdint.h>

#include "zepdec/dsp/fft.h"
#include "zepdec/dsp/qmf_tables.h"
#include "zepdec/language.h"

// Every other value selects full twiddles, rho = 3/2 and g = -1, which need M = 32 or 64.
enum tqs_qmf_flavour ZEP_BASE_INT32 {
    TQS_QMF_NO_TWIDDLES = 0,    // rho = 1, g = 1
    TQS_QMF_MINI_TWIDDLES = 8,  // rho = 1/2 + M/128, g = 1
};
ZEP_ENUM_SIZE(tqs_qmf_flavour, int32_t);

// ---- Analysis ----

typedef struct tqs_qmf_analysis_ctx tqs_qmf_analysis_ctx;

// The sizes include the slack for blocks of any alignment.
ZEP_API void TQS_qmf_analysisL_query_mem(uint32_t bands, int32_t kind, uint32_t* static_bytes,
                                         uint32_t* scratch_bytes, uint32_t* record_bytes);
// A bank with a silent history, or null when a parameter is outside its limits.
ZEP_API tqs_qmf_analysis_ctx* tqs_qmf_analysisL_open(uint32_t bands, uint32_t slots,
                                                     int32_t flavour, uint32_t periods,
                                                     const float* prototype, void* static_mem,
                                                     void* scratch_mem, void* record_mem);
// Changes the parameters within blocks that are large enough for the new ones. The history is
// cleared when M or P changes; otherwise it keeps its slots but not their order, so unload it
// before and load it after. Returns 0, or 1 and changes nothing when a parameter is outside its
// limits.
ZEP_API int32_t tqs_qmf_analysisL_reconfig(tqs_qmf_analysis_ctx* bank, uint32_t bands,
                                           uint32_t slots, int32_t flavour, uint32_t periods,
                                           const float* prototype);
// Clears the history.
ZEP_API void TQS_qmf_analysisL_init(tqs_qmf_analysis_ctx* bank);
// Does nothing.
ZEP_API void TQS_qmf_analysisL_close(tqs_qmf_analysis_ctx* bank);

// `in` is slots * M samples; out[s] receives the M complex bands of slot s.
ZEP_API void TQS_CLqmf_analysisL(tqs_qmf_analysis_ctx* bank, tqs_cplx* const* out, const float* in);
// The M real bands of slot s go to out + s * increment. Open and reconfig set the increment to M.
ZEP_API void TQS_Lqmf_analysisL(tqs_qmf_analysis_ctx* bank, float* out, const float* in);
ZEP_API void TQS_qmf_analysisL_set_slot_increment(tqs_qmf_analysis_ctx* bank, uint32_t increment);

// PM - M/2 samples.
ZEP_API uint32_t TQS_qmf_analysisL_get_delay(const tqs_qmf_analysis_ctx* bank);

// The history as the last (2P - 1) M input samples, oldest first, and its length in floats.
ZEP_API void TQS_Lunload_CLqmf_analysisL_filter_state(const tqs_qmf_analysis_ctx* bank,
                                                      float* state);
ZEP_API void TQS_load_CLqmf_analysisL_filter_stateL(tqs_qmf_analysis_ctx* bank, const float* state);
ZEP_API uint32_t TQS_qmf_analysisL_get_filter_state_length(int32_t five_periods, uint32_t bands);
ZEP_API uint32_t TQS_qmf_analysisL_get_max_filter_state_length(int32_t five_periods);

// ---- Synthesis; the life cycle is that of the analysis ----

typedef struct tqs_qmf_synthesis_ctx tqs_qmf_synthesis_ctx;

ZEP_API void TQS_qmf_synthesisL_query_mem(uint32_t bands, int32_t kind, uint32_t* static_bytes,
                                          uint32_t* scratch_bytes, uint32_t* record_bytes);
ZEP_API tqs_qmf_synthesis_ctx* tqs_qmf_synthesisL_open(uint32_t bands, uint32_t slots,
                                                       int32_t flavour, uint32_t periods,
                                                       const float* prototype, void* static_mem,
                                                       void* scratch_mem, void* record_mem);
ZEP_API void TQS_qmf_synthesisL_init(tqs_qmf_synthesis_ctx* bank);
ZEP_API void TQS_qmf_synthesisL_close(tqs_qmf_synthesis_ctx* bank);

// in[s] is the M complex bands of slot s; `out` receives slots * M samples.
ZEP_API void TQS_Lqmf_synthesisCL(tqs_qmf_synthesis_ctx* bank, float* out,
                                  const tqs_cplx* const* in);
// The same at exactly half the level.
ZEP_API void TQS_Lqmf_synthesisCL_Head1Bit(tqs_qmf_synthesis_ctx* bank, float* out,
                                           const tqs_cplx* const* in);
// The M real bands of slot s are at in + s * increment. Open sets the increment to M.
ZEP_API void TQS_Lqmf_synthesisL(tqs_qmf_synthesis_ctx* bank, float* out, const float* in);
ZEP_API void TQS_qmf_synthesisL_set_slot_increment(tqs_qmf_synthesis_ctx* bank, uint32_t increment);

// PM - M/2 + 1 samples.
ZEP_API uint32_t TQS_qmf_synthesisL_get_delay(const tqs_qmf_synthesis_ctx* bank);
// Lets `to` continue where `from` is. Both must have the same M and P.
ZEP_API void TQS_qmf_synthesisL_copy_states(tqs_qmf_synthesis_ctx* to,
                                            const tqs_qmf_synthesis_ctx* from);

// ---- The S family: the same samples from smaller records; it has no 48-band bank ----

typedef struct tqs_qmf_analysisS_ctx tqs_qmf_analysisS_ctx;

ZEP_API void TQS_qmf_analysisS_query_mem(uint32_t bands, int32_t kind, uint32_t* static_bytes,
                                         uint32_t* scratch_bytes, uint32_t* record_bytes);
ZEP_API tqs_qmf_analysisS_ctx* tqs_qmf_analysisS_open(uint32_t bands, uint32_t slots,
                                                      int32_t flavour, uint32_t periods,
                                                      const float* prototype, void* static_mem,
                                                      void* scratch_mem, void* record_mem);
ZEP_API void TQS_qmf_analysisS_init(tqs_qmf_analysisS_ctx* bank);
ZEP_API void TQS_qmf_analysisS_close(tqs_qmf_analysisS_ctx* bank);
ZEP_API void TQS_CLqmf_analysisS(tqs_qmf_analysisS_ctx* bank, tqs_cplx* const* out,
                                 const float* in);
ZEP_API void TQS_Lqmf_analysisS(tqs_qmf_analysisS_ctx* bank, float* out, const float* in);
ZEP_API void TQS_qmf_analysisS_set_slot_increment(tqs_qmf_analysisS_ctx* bank, uint32_t increment);
ZEP_API uint32_t TQS_qmf_analysisS_get_delay(const tqs_qmf_analysisS_ctx* bank);

typedef struct tqs_qmf_synthesisS_ctx tqs_qmf_synthesisS_ctx;

ZEP_API void TQS_qmf_synthesisS_query_mem(uint32_t bands, int32_t kind, uint32_t* static_bytes,
                                          uint32_t* scratch_bytes, uint32_t* record_bytes);
ZEP_API tqs_qmf_synthesisS_ctx* tqs_qmf_synthesisS_open(uint32_t bands, uint32_t slots,
                                                        int32_t flavour, uint32_t periods,
                                                        const float* prototype, void* static_mem,
                                                        void* scratch_mem, void* record_mem);
ZEP_API void TQS_qmf_synthesisS_init(tqs_qmf_synthesisS_ctx* bank);
ZEP_API void TQS_qmf_synthesisS_close(tqs_qmf_synthesisS_ctx* bank);
ZEP_API void TQS_Sqmf_synthesisCL(tqs_qmf_synthesisS_ctx* bank, float* out,
                                  const tqs_cplx* const* in);
ZEP_API void TQS_Sqmf_synthesisL(tqs_qmf_synthesisS_ctx* bank, float* out, const float* in);
ZEP_API void TQS_qmf_synthesisS_set_slot_increment(tqs_qmf_synthesisS_ctx* bank,
                                                   uint32_t increment);
ZEP_API uint32_t TQS_qmf_synthesisS_get_delay(const tqs_qmf_synthesisS_ctx* bank);
ZEP_API void TQS_qmf_synthesisS_copy_states(tqs_qmf_synthesisS_ctx* to,
                                            const tqs_qmf_synthesisS_ctx* from);

// ---- The complex modulation of one slot, on its own ----
//
// Each takes three distinct vectors of M values, M a multiple of 4 that has an FFT. `twiddles` is
// the flavour's table; null runs as flavour 0. `pair` is a forward pair of length M, or null for
// the radix-4 kernel.

// With Y the FFT of `in`, flavour 0 gives out[2k] = conj(Y[k]) and out[2k + 1] = Y[M - 1 - k].
// `in` and `spectrum` are undefined afterwards.
ZEP_API void tqs_forwardModulationComplex(tqs_cplx* in, tqs_cplx* out, tqs_cplx* spectrum,
                                          uint32_t bands, int32_t flavour, const float* twiddles,
                                          const tqs_fft_pair* pair);
// Undoes that reordering into `work`, and writes its forward FFT to `out`.
ZEP_API void tqs_inverseModulationComplex(const tqs_cplx* in, tqs_cplx* out, tqs_cplx* work,
                                          uint32_t bands, int32_t flavour, const float* twiddles,
                                          const tqs_fft_pair* pair);
