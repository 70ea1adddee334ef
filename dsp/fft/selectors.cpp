// The pair tables, and the selectors that find a length in them.
#include <iterator>

#include "zepdec/dsp/fft.h"
#include "zepdec/dsp/fft_kernels.h"

#define LENGTH(N) N,
const uint32_t tqs_non_power_two_lengths[] = {TQS_FFT_NON_POWERS_OF_TWO(LENGTH)};
const uint32_t tqs_num_of_non_power_two_lengths = std::size(tqs_non_power_two_lengths);

// The braces fill tqs_fft_pair by position, so the unscaled kernel and the scaled one, with suffix
// _s, must stand in the order of its fields.
#define RADIX4_FORWARD(N) {TQS_r4_fft_##N, TQS_r4_fft_##N##_s},
#define RADIX4_INVERSE(N) {TQS_r4_inv_fft_##N, TQS_r4_inv_fft_##N##_s},
#define RADIX8_FORWARD(N) {TQS_r8_fft_##N, TQS_r8_fft_##N##_s},
#define RADIX8_INVERSE(N) {TQS_r8_inv_fft_##N, TQS_r8_inv_fft_##N##_s},
const tqs_fft_pair tqs_r4_cplx_fwd_pair_table[] = {TQS_FFT_RADIX4_LENGTHS(RADIX4_FORWARD)};
const tqs_fft_pair tqs_r4_cplx_inv_pair_table[] = {TQS_FFT_RADIX4_LENGTHS(RADIX4_INVERSE)};
const tqs_fft_pair tqs_r8_cplx_fwd_pair_table[] = {TQS_FFT_RADIX8_LENGTHS(RADIX8_FORWARD)};
const tqs_fft_pair tqs_r8_cplx_inv_pair_table[] = {TQS_FFT_RADIX8_LENGTHS(RADIX8_INVERSE)};

namespace {

// The enumerators count up from 0 through the same list that fills the tables, so kRowOfN is the
// row of length N. A length listed twice would not compile.
#define ROW_NUMBER(N) kRowOf##N,
#define ROW_CASE(N) \
    case N: return &table[kRowOf##N];

const tqs_fft_pair* radix4_row(const tqs_fft_pair* table, int n)
{
    // Local to the function because the families share lengths: 144 is in both, and two kRowOf144
    // in one scope would clash.
    enum { TQS_FFT_RADIX4_LENGTHS(ROW_NUMBER) };
    switch (n) {
        TQS_FFT_RADIX4_LENGTHS(ROW_CASE)
        default: return nullptr;
    }
}

const tqs_fft_pair* radix8_row(const tqs_fft_pair* table, int n)
{
    enum { TQS_FFT_RADIX8_LENGTHS(ROW_NUMBER) };
    switch (n) {
        TQS_FFT_RADIX8_LENGTHS(ROW_CASE)
        default: return nullptr;
    }
}

// Passes a missing pair on as a null kernel, so callers can test the kernel alone.
tqs_fft_kernel kernel_of(const tqs_fft_pair* pair, tqs_fft_kernel tqs_fft_pair::*entry)
{
    return pair != nullptr ? pair->*entry : nullptr;
}

}  // namespace

const tqs_fft_pair* TQS_r4_cplx_fwd_pair(int n)
{
    // The forward and inverse tables of a family are built from one list, so the same row lookup
    // serves both.
    return radix4_row(tqs_r4_cplx_fwd_pair_table, n);
}

const tqs_fft_pair* TQS_r4_cplx_inv_pair(int n)
{
    return radix4_row(tqs_r4_cplx_inv_pair_table, n);
}

const tqs_fft_pair* TQS_r8_cplx_fwd_pair(int n)
{
    return radix8_row(tqs_r8_cplx_fwd_pair_table, n);
}

const tqs_fft_pair* TQS_r8_cplx_inv_pair(int n)
{
    return radix8_row(tqs_r8_cplx_inv_pair_table, n);
}

int tqs_valid_pair_ptr(const tqs_fft_pair* pair)
{
    // Tests for null only; it does not check that the pointer leads into one of the tables.
    return pair != nullptr ? 1 : 0;
}

tqs_fft_kernel TQS_r4_cplx_fwd_unscaled(int n)
{
    return kernel_of(TQS_r4_cplx_fwd_pair(n), &tqs_fft_pair::unscaled);
}

tqs_fft_kernel TQS_r4_cplx_inv_unscaled(int n)
{
    return kernel_of(TQS_r4_cplx_inv_pair(n), &tqs_fft_pair::unscaled);
}

tqs_fft_kernel TQS_r4_cplx_fwd_scaled(int n)
{
    // Null if the radix-4 family lacks the length, even where the radix-8 family has it.
    return kernel_of(TQS_r4_cplx_fwd_pair(n), &tqs_fft_pair::scaled);
}

tqs_fft_kernel TQS_r4_cplx_inv_scaled(int n)
{
    return kernel_of(TQS_r4_cplx_inv_pair(n), &tqs_fft_pair::scaled);
}
