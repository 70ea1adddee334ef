// The FFT of 2n real samples x, for n a power of two from 2 to 4096.
//
// The spectrum X is held as a packed half spectrum S of n complex values: S[0].re is X[0] (DC),
// S[0].im is X[n] (half the sample rate), and S[k] is the unnormalised X[k] for k = 1 .. n - 1.
//
// Unlike the complex kernels, these functions take their input first. Input and output must not
// overlap, and an input that is not const is undefined afterwards. For any other n they do nothing.
// There is no state, so any thread may call them on buffers of its own.
#pragma once

#include "zepdec/dsp/types.h"
#include "zepdec/language.h"

// out = S, and S / 2n.
ZEP_API void TQS_r4_rfft_nn(float* in, tqs_cplx* out, int n);
ZEP_API void TQS_r4_rfft_nn_s(float* in, tqs_cplx* out, int n);

// For x in two halves of n samples, the later one first: out = S / n, and S / 2n. These use 32 KiB
// of stack.
ZEP_API void TQS_r4_rsplit_fft_nn(const float* later, const float* earlier, tqs_cplx* out, int n);
ZEP_API void TQS_r4_rsplit_fft_nn_s(const float* later, const float* earlier, tqs_cplx* out, int n);

// From spectrum = S: out = 2n * x (under two names), and out = x.
ZEP_API void TQS_r4_inv_rfft_nn(tqs_cplx* spectrum, float* out, int n);
ZEP_API void TQS_r4_inv_rfft_half_n(tqs_cplx* spectrum, float* out, int n);
ZEP_API void TQS_r4_inv_rfft_nn_s(tqs_cplx* spectrum, float* out, int n);

// tqs_rfft_split_table_<N> serves N = 2n real samples: entry i is sin(pi (i + 1) / n).
#define TQS_RFFT_TABLE_LENGTHS(X) X(32) X(64) X(128) X(256) X(512) X(1024) X(2048) X(4096) X(8192)

#define TQS_DECLARE_TABLE(N) ZEP_TABLE(float, (N) / 4 - 1, tqs_rfft_split_table_##N);
TQS_RFFT_TABLE_LENGTHS(TQS_DECLARE_TABLE)
#undef TQS_DECLARE_TABLE
