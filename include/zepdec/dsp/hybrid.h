// The hybrid filterbank: splits the three lowest bands of a complex QMF bank into narrower
// sub-bands, one time slot per call, and sums them again six slots later.
//
// Instances live in memory that the caller owns and releases after close. An analysis is used by
// one thread at a time; a synthesis has no state and may be shared.
#pragma once

#include <stdint.h>

#include "zepdec/dsp/types.h"
#include "zepdec/language.h"

// `flags` is one of the two modes, optionally with the variant bit. Higher bits are ignored.
enum tqs_hybrid_flags ZEP_BASE_UINT32 {
    TQS_HYBRID_10_BANDS = 0,  // 6 + 2 + 2 sub-bands
    TQS_HYBRID_16_BANDS = 1,  // 8 + 4 + 4 sub-bands
    TQS_HYBRID_MODE_MASK = 3,
    // Reorders the 16 sub-bands. With y the sub-bands of QMF band 0, u those of band 1 and v those
    // of band 2: y0 y7* y1 y6* y2 u1 y3 y4 u2 y5 u3 v3 u0 v0 v1 v2, where * is the conjugate.
    TQS_HYBRID_VARIANT = 4,
};
ZEP_ENUM_SIZE(tqs_hybrid_flags, uint32_t);

typedef struct tqs_hybrid_analysis_ctx tqs_hybrid_analysis_ctx;

// The sizes include the slack for blocks of any alignment. No scratch is needed.
ZEP_API void TQS_hybrid_analysisCL_query_mem(uint32_t flags, uint32_t* static_bytes,
                                             uint32_t* scratch_bytes, uint32_t* record_bytes);
// An instance with a silent history, or null for an unknown mode.
ZEP_API tqs_hybrid_analysis_ctx* TQS_hybrid_analysisCL_open(uint32_t flags, void* static_mem,
                                                            void* scratch_mem, void* record_mem);
// Clears the history.
ZEP_API void TQS_hybrid_analysisCL_init(tqs_hybrid_analysis_ctx* bank);
// Does nothing.
ZEP_API void TQS_hybrid_analysisCL_close(tqs_hybrid_analysis_ctx* bank);

// QMF bands 0 to 2 of one slot to 10 or 16 sub-bands. `out` may overlap `in`.
ZEP_API void TQS_CLhybrid_analysisCL(tqs_hybrid_analysis_ctx* bank, tqs_cplx* out,
                                     const tqs_cplx* in);

// 6 slots. The argument is ignored.
ZEP_API uint32_t TQS_hybrid_analysisCL_get_delay(const tqs_hybrid_analysis_ctx* bank);
// The headroom of the history as vec_UnormLU measures it, and its scaling as by vec_LshlLIU.
ZEP_API uint32_t TQS_hybrid_analysisCL_get_scale(const tqs_hybrid_analysis_ctx* bank);
ZEP_API void TQS_hybrid_analysisCL_shl(tqs_hybrid_analysis_ctx* bank, int32_t shift);

typedef struct tqs_hybrid_synthesis_ctx tqs_hybrid_synthesis_ctx;

// Only the record takes memory.
ZEP_API void TQS_hybrid_synthesisCL_query_mem(uint32_t flags, uint32_t* static_bytes,
                                              uint32_t* scratch_bytes, uint32_t* record_bytes);
// `flags` must be those of the analysis. Null for an unknown mode.
ZEP_API tqs_hybrid_synthesis_ctx* TQS_hybrid_synthesisCL_open(uint32_t flags, void* static_mem,
                                                              void* scratch_mem, void* record_mem);
// These two do nothing.
ZEP_API void TQS_hybrid_synthesisCL_init(tqs_hybrid_synthesis_ctx* bank);
ZEP_API void TQS_hybrid_synthesisCL_close(tqs_hybrid_synthesis_ctx* bank);

// 10 or 16 sub-bands to QMF bands 0 to 2. `out` may overlap `in`.
ZEP_API void TQS_CLhybrid_synthesisCL(const tqs_hybrid_synthesis_ctx* bank, tqs_cplx* out,
                                      const tqs_cplx* in);

// 0 slots. The argument is ignored.
ZEP_API uint32_t TQS_hybrid_synthesisCL_get_delay(const tqs_hybrid_synthesis_ctx* bank);

// The prototypes of the 8-band and the 4-band split, with the signs that folding their modulation
// gives them, and the odd taps of the 2-band split.
ZEP_TABLE(float, 13, tqs_hyb_p8_13);
ZEP_TABLE(float, 13, tqs_hyb_p4_13);
ZEP_TABLE(float, 6, tqs_hyb_p2_6);
// Where the variant puts the four sub-bands of QMF band 1, then those of band 2.
ZEP_TABLE(int32_t, 8, tqs_hybrid_variant_positions);
