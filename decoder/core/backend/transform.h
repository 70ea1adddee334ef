// The inverse MDCT with block switching (ATSC A/52, 7.9), up to the windowing.
//
// Each transform turns the 256 coefficients at `coef` in place into the 256 distinct values of the
// 512-sample output, in the order that the overlap-add takes them. `work` is 256 floats of scratch.
#pragma once

#include "zepdec/dsp/fft.h"

namespace omc {

struct xfmd_ctx {
    const tqs_fft_pair* long_fft;
    const tqs_fft_pair* short_fft;
};

xfmd_ctx select_transforms();

// The result is clipped to full scale, except that of short blocks whose gain range promises
// 12 dB of headroom.
void zep_omc_int_xfmd_imdct(const xfmd_ctx& ctx, bool blksw, float* work, float* coef, int gainrng);

// Reads the first eight coefficients only, and does not clip.
void zep_omc_int_xfmd_lfe_imdct(float* work, float* coef);

// The two halves of the LFE transform. Between them `work` holds 128 real parts, then 128
// imaginary parts.
void zep_omc_int_ifft_td(const float* coef, float* work);
void zep_omc_int_idctsc2_lfe(const float* work, float* coef);

}  // namespace omc
