/*
 * Transforms 2n real samples through a complex FFT of length n. Forward, the kernel runs first and
 * split_spectrum then reworks its output in place; the inverse merges in place first and runs the
 * kernel last. The scale of a result comes from the kernel and the gain together, and an
 * unsupported length leaves the output untouched.
 */
#include "zepdec/dsp/real_fft.h"

#include <algorithm>
#include <bit>

#include "common/carver.h"
#include "common/const_math.h"
#include "dsp/cplx.h"
#include "dsp/fft/half_spectrum.h"
#include "zepdec/dsp/fft.h"

// N counts real samples, twice the complex length: N = 32 gives the 7 sines of pi k / 16 for k = 1
// .. 7.
#define DEFINE_TABLE(N)                                                       \
    constinit const std::array<float, (N) / 4 - 1> tqs_rfft_split_table_##N = \
        zep::ct::table<float, (N) / 4 - 1>(                                   \
            [](int i) { return zep::ct::sin_pi(2.0 * (i + 1) / (N)); });
TQS_RFFT_TABLE_LENGTHS(DEFINE_TABLE)

namespace {

// In complex values.
constexpr int kShortestWithTable = 16;
constexpr int kLongest = 4096;

#define TABLE(N) tqs_rfft_split_table_##N.data(),
constexpr const float* kSplitTables[] = {TQS_RFFT_TABLE_LENGTHS(TABLE)};

bool is_supported(int n)
{
    return n >= 2 && n <= kLongest && std::has_single_bit(static_cast<unsigned>(n));
}

// The cosines are the sines read from the back. Shorter lengths step through the shortest table.
tqs::SplitAngles split_angles(int n)
{
    const int table_n = std::max(n, kShortestWithTable);
    const int step = table_n / n;
    // The tables must be listed by doubling length for this index to fit. With n = 8 the step is 2
    // in the table for 16: k = 1 reads its sine from entry 1 and its cosine from entry 5, as sin(3
    // pi / 8) = cos(pi / 8).
    const float* table =
        kSplitTables[std::countr_zero(static_cast<unsigned>(table_n / kShortestWithTable))];
    return {.sines = {table, -1, step}, .cosines = {table, table_n / 2 - 1, -step}};
}

void forward(tqs_fft_kernel kernel, float gain, float* in, tqs_cplx* out, int n)
{
    if (!is_supported(n)) return;
    // There is no null check here, so the radix-4 family must have each length that is_supported
    // accepts.
    kernel(out, tqs::as_complex(in), n);
    tqs::split_spectrum(out, n, split_angles(n), gain);
}

void forward_from_halves(float gain, const float* later, const float* earlier, tqs_cplx* out, int n)
{
    if (!is_supported(n)) return;
    // Kernels may overwrite their input, so the const halves are joined in a copy. The length
    // check above keeps them within it.
    alignas(zep::kBufferAlignment) float samples[2 * kLongest];
    std::copy_n(earlier, n, samples);
    std::copy_n(later, n, samples + n);
    forward(TQS_r4_cplx_fwd_scaled(n), gain, samples, out, n);
}

void r4_inv_rfft_merge(tqs_cplx* spectrum, int n, float gain)
{
    tqs::merge_spectrum(spectrum, n, split_angles(n), gain);
}

void inverse(tqs_fft_kernel kernel, float gain, tqs_cplx* spectrum, float* out, int n)
{
    if (!is_supported(n)) return;
    r4_inv_rfft_merge(spectrum, n, gain);
    kernel(tqs::as_complex(out), spectrum, n);
}

}  // namespace

void TQS_r4_rfft_nn(float* in, tqs_cplx* out, int n)
{
    forward(TQS_r4_cplx_fwd_unscaled(n), 1, in, out, n);
}

void TQS_r4_rfft_nn_s(float* in, tqs_cplx* out, int n)
{
    forward(TQS_r4_cplx_fwd_scaled(n), 0.5f, in, out, n);
}

void TQS_r4_rsplit_fft_nn(const float* later, const float* earlier, tqs_cplx* out, int n)
{
    forward_from_halves(1, later, earlier, out, n);
}

void TQS_r4_rsplit_fft_nn_s(const float* later, const float* earlier, tqs_cplx* out, int n)
{
    forward_from_halves(0.5f, later, earlier, out, n);
}

void TQS_r4_inv_rfft_nn(tqs_cplx* spectrum, float* out, int n)
{
    inverse(TQS_r4_cplx_inv_unscaled(n), 1, spectrum, out, n);
}

void TQS_r4_inv_rfft_half_n(tqs_cplx* spectrum, float* out, int n)
{
    TQS_r4_inv_rfft_nn(spectrum, out, n);
}

void TQS_r4_inv_rfft_nn_s(tqs_cplx* spectrum, float* out, int n)
{
    // The kernel's 1 / n and the gain of 0.5 cancel the factor 2n of the unscaled inverse, so this
    // restores the input of TQS_r4_rfft_nn.
    inverse(TQS_r4_cplx_inv_scaled(n), 0.5f, spectrum, out, n);
}
