// FFTs through a small state record: choose the length and the kinds of transform once, then run
// them without naming a kernel.
//
// Query the size, call TQS_fft_init on memory of your own, transform, call TQS_fft_shutdown and
// release the memory. Transforms only read the state, so threads with buffers of their own may
// share one.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "zepdec/dsp/fft.h"
#include "zepdec/language.h"

// The bits of `flags`, one for each transform function below.
enum tqs_fft_kind ZEP_BASE_UINT32 {
    TQS_FFT_COMPLEX_FWD_SCALED = 1,
    TQS_FFT_COMPLEX_FWD_UNSCALED = 2,
    TQS_FFT_COMPLEX_INV_SCALED = 4,
    TQS_FFT_COMPLEX_INV_UNSCALED = 8,
    TQS_FFT_REAL_FWD_SCALED = 16,
    TQS_FFT_REAL_FWD_UNSCALED = 32,
    TQS_FFT_REAL_INV_SCALED = 64,
    TQS_FFT_REAL_INV_UNSCALED = 128,
};
ZEP_ENUM_SIZE(tqs_fft_kind, uint32_t);

// A complex transform of one length N, direction and scaling, as for tqs_fft_kernel.
//
// Powers of two: `work` is N values other than `out`; below 16 points it is ignored. `in` may be
// `work`, or `out` or null for a transform in place, and is otherwise not written.
// Other lengths: `work` is ignored, and `out` and `in` follow the rules of tqs_fft_kernel.
typedef void (*tqs_fft_entry_point)(tqs_cplx* out, tqs_cplx* in, tqs_cplx* work);

// An entry point is null unless a kind that uses it was requested.
typedef struct TQS_fft_state TQS_fft_state;
struct TQS_fft_state {
    tqs_fft_entry_point fwd_scaled;
    tqs_fft_entry_point inv_scaled;
    tqs_fft_entry_point fwd_unscaled;
    tqs_fft_entry_point inv_unscaled;
    uint32_t n;
    uint32_t flags;
};

// 1 if all kinds in `flags` exist for `n` complex values, else 0. Every kind exists for the powers
// of two from 2 to 2048, and the complex kinds also for tqs_non_power_two_lengths.
ZEP_API int TQS_fft_is_supported(uint32_t n, uint32_t flags);

// Bytes for a state at any alignment, or 0 if it is not supported.
ZEP_API size_t TQS_fft_state_query_mem(uint32_t n, uint32_t flags);
// Always 0: the input of a transform is its work space.
ZEP_API size_t TQS_fft_scratch_query_mem(uint32_t n, uint32_t flags);

// Places a state at the first multiple of 8 in `memory`. Returns null and writes nothing if
// `memory` is null or the request is not supported.
ZEP_API TQS_fft_state* TQS_fft_init(void* memory, uint32_t n, uint32_t flags);
// Clears the record. `state` may be null.
ZEP_API void TQS_fft_shutdown(TQS_fft_state* state);

// The transforms check nothing: call only the kinds requested, with `out` and `in` apart. `in` is
// undefined afterwards.

// n complex values to n complex values; scaled means times 1 / n.
ZEP_API void TQS_fft_CLfwd_scaledCL(const TQS_fft_state* state, tqs_cplx* out, tqs_cplx* in);
ZEP_API void TQS_fft_CLfwd_unscaledCL(const TQS_fft_state* state, tqs_cplx* out, tqs_cplx* in);
ZEP_API void TQS_fft_CLinv_scaledCL(const TQS_fft_state* state, tqs_cplx* out, tqs_cplx* in);
ZEP_API void TQS_fft_CLinv_unscaledCL(const TQS_fft_state* state, tqs_cplx* out, tqs_cplx* in);

// 2n real samples to their packed half spectrum (see real_fft.h) and back; scaled means times
// 1 / 2n.
ZEP_API void TQS_fft_CLfwd_scaledL(const TQS_fft_state* state, tqs_cplx* out, float* in);
ZEP_API void TQS_fft_CLfwd_unscaledL(const TQS_fft_state* state, tqs_cplx* out, float* in);
ZEP_API void TQS_fft_Linv_scaledCL(const TQS_fft_state* state, float* out, tqs_cplx* in);
ZEP_API void TQS_fft_Linv_unscaledCL(const TQS_fft_state* state, float* out, tqs_cplx* in);

// The entry points by name: usc is unscaled, scl is times 1 / N.
#define TQS_DECLARE_ENTRY_POINTS(N)                                                \
    ZEP_API void tqs_fft_fwd_usc_##N(tqs_cplx* out, tqs_cplx* in, tqs_cplx* work); \
    ZEP_API void tqs_fft_fwd_scl_##N(tqs_cplx* out, tqs_cplx* in, tqs_cplx* work); \
    ZEP_API void tqs_fft_inv_usc_##N(tqs_cplx* out, tqs_cplx* in, tqs_cplx* work); \
    ZEP_API void tqs_fft_inv_scl_##N(tqs_cplx* out, tqs_cplx* in, tqs_cplx* work);
TQS_FFT_POWERS_OF_TWO_TO_2048(TQS_DECLARE_ENTRY_POINTS)
TQS_FFT_NON_POWERS_OF_TWO(TQS_DECLARE_ENTRY_POINTS)
#undef TQS_DECLARE_ENTRY_POINTS

// By log2 of the length; entry 0 is null.
ZEP_API const tqs_fft_entry_point tqs_fft_cplx_fwd_scl[12];
ZEP_API const tqs_fft_entry_point tqs_fft_cplx_fwd_usc[12];
ZEP_API const tqs_fft_entry_point tqs_fft_cplx_inv_scl[12];
ZEP_API const tqs_fft_entry_point tqs_fft_cplx_inv_usc[12];

// By the position of the length in tqs_non_power_two_lengths.
ZEP_API const tqs_fft_entry_point tqs_odd_fft_cplx_fwd_scl[31];
ZEP_API const tqs_fft_entry_point tqs_odd_fft_cplx_fwd_usc[31];
ZEP_API const tqs_fft_entry_point tqs_odd_fft_cplx_inv_scl[31];
ZEP_API const tqs_fft_entry_point tqs_odd_fft_cplx_inv_usc[31];

// sin(pi i / 4096) for i = 0 .. 2047, then the cosines of the same angles.
ZEP_TABLE(float, 4096, tqs_fft_real_split_table);
