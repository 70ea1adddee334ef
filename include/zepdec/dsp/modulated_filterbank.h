// The modulated filterbank: M real samples per slot to M complex bands and back, for many channels
// and slots in a call, with a prototype of 10M taps that the caller chooses.
//
// Query the sizes, init a bank in a block of your own, process, close and release the block. A bank
// and its scratch are used by one thread at a time; the scratch keeps nothing between calls. Blocks
// may have any alignment. Nothing is validated: M must be a multiple of 4 that has an FFT, the same
// in every call on a bank, and the tables must be those for M.
//
// These pairs reconstruct, given the same prototype and the same twiddles on both sides:
//
//     analysis   synthesis              prototype                  twiddles   delay   gain
//     legacy     legacy                 P64SFZ301 or its _LEGACY   E or O     576      1
//     legacy     legacy_extra_latency   P64SFZ301_LEGACY           O          577      1
//     plain      symmetric              P64SFZ301                  E or O     576      1
//     plain      even_0                 P4_319SC                   E or O     4M       1
//     plain      even_2                 P4_319SC                   E or O     4M      -1
//
// With P64SFZ301_LEGACY and the O twiddles, the legacy analysis equals the decoder's QMF analysis.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "zepdec/dsp/types.h"
#include "zepdec/language.h"

// ---- Analysis. Arguments named `reserved` are not read. ----

typedef struct tqs_mfb_p10km_analysis_ctx tqs_mfb_p10km_analysis_ctx;

ZEP_API size_t TQS_mfb_p10km_analysisL_query_mem(uint32_t channels, uint32_t reserved,
                                                 uint32_t bands);
ZEP_API size_t TQS_mfb_p10km_analysisL_query_scratch(uint32_t reserved0, uint32_t reserved1,
                                                     uint32_t bands);
// A bank with silent histories.
ZEP_API tqs_mfb_p10km_analysis_ctx* TQS_CLmfb_p10km_analysisL_init(uint32_t channels,
                                                                   uint32_t reserved,
                                                                   uint32_t bands, void* memory);
// Clears the history of one channel.
ZEP_API void TQS_mfb_p10km_analysisL_reset_channel(tqs_mfb_p10km_analysis_ctx* bank, uint32_t bands,
                                                   uint32_t channel);
// These three do nothing.
ZEP_API void TQS_CLmfb_p10km_analysisL_close(tqs_mfb_p10km_analysis_ctx* bank);
ZEP_API void TQS_load_mfb_p10km_analysisL_filter_state(tqs_mfb_p10km_analysis_ctx* bank);
ZEP_API void TQS_unload_mfb_p10km_analysisL_filter_state(tqs_mfb_p10km_analysis_ctx* bank);

// in[slot][channel] is M samples and out[slot][channel] receives M bands. The channels share one
// position in their histories, so every call must cover all that are in use.
typedef void tqs_mfb_analysis(tqs_mfb_p10km_analysis_ctx* bank, const float* prototype,
                              const float* twiddles, void* scratch, uint32_t channels,
                              uint32_t slots, uint32_t bands, tqs_cplx* const* const* out,
                              const float* const* const* in);

ZEP_API tqs_mfb_analysis TQS_CLmfb_p10km_analysisL;
ZEP_API tqs_mfb_analysis TQS_CLmfb_p10km_analysisL_legacy;

// The legacy analysis with a rotation of each band. `post_twiddles` is M floats of the caller's:
// one complex factor for each band of the lower half, read mirrored for the upper half.
ZEP_API void TQS_CLmfb_p10km_analysisL_legacy_twiddle(tqs_mfb_p10km_analysis_ctx* bank,
                                                      const float* prototype, const float* twiddles,
                                                      const float* post_twiddles, void* scratch,
                                                      uint32_t channels, uint32_t slots,
                                                      uint32_t bands, tqs_cplx* const* const* out,
                                                      const float* const* const* in);

// ---- Synthesis ----

typedef struct tqs_mfb_p10km_synthesis_ctx tqs_mfb_p10km_synthesis_ctx;

ZEP_API size_t TQS_mfb_p10km_synthesisCL_query_mem(uint32_t channels, uint32_t reserved,
                                                   uint32_t bands);
ZEP_API size_t TQS_mfb_p10km_synthesisCL_query_scratch(uint32_t reserved0, uint32_t reserved1,
                                                       uint32_t bands);
// A bank with silent histories.
ZEP_API tqs_mfb_p10km_synthesis_ctx* TQS_Lmfb_p10km_synthesisCL_init(uint32_t channels,
                                                                     uint32_t reserved,
                                                                     uint32_t bands, void* memory);
// Does nothing.
ZEP_API void TQS_Lmfb_p10km_synthesisCL_close(tqs_mfb_p10km_synthesis_ctx* bank);

// in[slot][channel] is M bands and out[slot][channel] receives M samples.
typedef void tqs_mfb_synthesis(tqs_mfb_p10km_synthesis_ctx* bank, const float* prototype,
                               const float* twiddles, void* scratch, uint32_t channels,
                               uint32_t slots, uint32_t bands, float* const* const* out,
                               const tqs_cplx* const* const* in);

ZEP_API tqs_mfb_synthesis TQS_Lmfb_p10km_synthesisCL_legacy;
ZEP_API tqs_mfb_synthesis TQS_Lmfb_p10km_synthesisCL_legacy_extra_latency;
ZEP_API tqs_mfb_synthesis TQS_Lmfb_p10km_synthesisCL_symmetric;
// These read the prototype backwards and differ by quarter turns of the modulated signal.
ZEP_API tqs_mfb_synthesis TQS_Lmfb_p10km_synthesisCL_even_0;
ZEP_API tqs_mfb_synthesis TQS_Lmfb_p10km_synthesisCL_even_1;
ZEP_API tqs_mfb_synthesis TQS_Lmfb_p10km_synthesisCL_even_2;
ZEP_API tqs_mfb_synthesis TQS_Lmfb_p10km_synthesisCL_even_3;

// ---- Tables ----

// Prototypes, without a sign pattern: table[40g + 4s + l] = h[sM + 4g + l] for segment s < 10 and
// l < 4. The coefficients are our own design: see docs/tables.md.

// The decoder's symmetric low-pass one sample late, and reversed within each segment.
ZEP_TABLE(float, 640, TQS_MFB_P10KM_P64SFZ301);
ZEP_TABLE(float, 640, TQS_MFB_P10KM_P64SFZ301_LEGACY);
// Low delay, for 64, 128 and 256 bands.
ZEP_TABLE(float, 640, TQS_MFB_P10KM_P4_319SC);
ZEP_TABLE(float, 1280, TQS_MFB_P10KM_P4_319SC_128M);
ZEP_TABLE(float, 2560, TQS_MFB_P10KM_P4_319SC_256M);

// Twiddles in groups of four real parts, then their four imaginary parts.
// E: exp(-j pi (q + 1/2) / 2M). O: exp(-j pi q / 2M).
ZEP_TABLE(float, 128, TQS_MFB_TWID64E);
ZEP_TABLE(float, 256, TQS_MFB_TWID128E);
ZEP_TABLE(float, 512, TQS_MFB_TWID256E);
ZEP_TABLE(float, 128, TQS_MFB_TWID64O);
