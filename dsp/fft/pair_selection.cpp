/*
 * Prefers a radix-8 pair to a radix-4 one at selection, and at each call replaces a null pair by a
 * fresh radix-4 lookup, whose null result makes the call do nothing.
 */
#include "dsp/fft/pair_selection.h"

namespace tqs {
namespace {

void run(tqs_fft_kernel kernel, tqs_cplx* out, tqs_cplx* in, int n)
{
    if (kernel != nullptr) kernel(out, in, n);
}

}  // namespace

const tqs_fft_pair* select_forward_pair(int n)
{
    const tqs_fft_pair* pair = TQS_r8_cplx_fwd_pair(n);
    return pair != nullptr ? pair : TQS_r4_cplx_fwd_pair(n);
}

const tqs_fft_pair* select_inverse_pair(int n)
{
    const tqs_fft_pair* pair = TQS_r8_cplx_inv_pair(n);
    return pair != nullptr ? pair : TQS_r4_cplx_inv_pair(n);
}

void forward_fft(const tqs_fft_pair* pair, tqs_cplx* out, tqs_cplx* in, int n)
{
    // With a pair, `n` selects nothing and the kernel keeps the length it was built for, so `n`
    // must be the length the pair was selected for.
    run(pair != nullptr ? pair->unscaled : TQS_r4_cplx_fwd_unscaled(n), out, in, n);
}

void forward_fft_scaled(const tqs_fft_pair* pair, tqs_cplx* out, tqs_cplx* in, int n)
{
    run(pair != nullptr ? pair->scaled : TQS_r4_cplx_fwd_scaled(n), out, in, n);
}

void inverse_fft(const tqs_fft_pair* pair, tqs_cplx* out, tqs_cplx* in, int n)
{
    run(pair != nullptr ? pair->unscaled : TQS_r4_cplx_inv_unscaled(n), out, in, n);
}

void inverse_fft_scaled(const tqs_fft_pair* pair, tqs_cplx* out, tqs_cplx* in, int n)
{
    run(pair != nullptr ? pair->scaled : TQS_r4_cplx_inv_scaled(n), out, in, n);
}

}  // namespace tqs
