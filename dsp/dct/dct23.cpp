// DCT-II and DCT-III by Makhoul's method: with the even samples in order followed by the odd
// samples in reverse, a DCT-II is a real FFT whose bins are turned by a quarter of a sample.
#include <algorithm>
#include <cstddef>

#include "common/carver.h"
#include "dsp/cplx.h"
#include "dsp/fft/half_spectrum.h"
#include "dsp/fft/pair_selection.h"
#include "zepdec/dsp/dct.h"

namespace {

constexpr size_t kLongestInPlace = 2064;

// The table's angles are four times as dense as those of the real FFT of n samples.
tqs::SplitAngles split_angles(const float* table, uint32_t n)
{
    return {.sines = {table, 0, 4}, .cosines = {table, n, -4}};
}

void dct2(decltype(tqs::forward_fft) fft, float gain, const tqs_fft_pair* pair, const float* table,
          float* out, float* in, uint32_t n)
{
    const size_t half = n / 2;
    for (size_t i = 0; i < half; ++i) {
        out[i] = in[2 * i];
        out[n - 1 - i] = in[2 * i + 1];
    }

    tqs_cplx* const bins = tqs::as_complex(in);
    fft(pair, bins, tqs::as_complex(out), static_cast<int>(half));
    tqs::split_spectrum(bins, half, split_angles(table, n), gain);

    out[0] = bins[0].re;
    out[half] = bins[0].im * table[half];
    for (size_t k = 1; k < half; ++k) {
        const tqs_cplx turned = tqs::conj(bins[k]) * tqs_cplx{table[n - k], table[k]};
        out[k] = turned.re;
        out[n - k] = turned.im;
    }
}

void run_in_place(decltype(tqs_dctII_unscaled) dct, const tqs_fft_pair* pair, const float* table,
                  float* data, uint32_t n)
{
    alignas(zep::kBufferAlignment) float copy[kLongestInPlace];
    std::copy_n(data, n, copy);
    dct(pair, table, data, copy, n);
}

}  // namespace

void tqs_dctII_unscaled(const tqs_fft_pair* pair, const float* table, float* out, float* in,
                        uint32_t n)
{
    dct2(tqs::forward_fft, 1, pair, table, out, in, n);
}

void tqs_dctII_scaled(const tqs_fft_pair* pair, const float* table, float* out, float* in,
                      uint32_t n)
{
    dct2(tqs::forward_fft_scaled, 0.5f, pair, table, out, in, n);
}

void tqs_dctIII_scaled(const tqs_fft_pair* pair, const float* table, float* out, float* in,
                       uint32_t n)
{
    const size_t half = n / 2;
    tqs_cplx* const bins = tqs::as_complex(out);
    // This is half the inverse of the DCT-II, once in[0] has been doubled.
    bins[0] = {2 * in[0], 2 * in[half] * table[half]};
    for (size_t k = 1; k < half; ++k) {
        bins[k] = tqs_cplx{in[k], -in[n - k]} * tqs_cplx{table[n - k], table[k]};
    }
    tqs::merge_spectrum(bins, half, split_angles(table, n), 0.25f);

    // The caller has a forward pair, which transforms backwards when its bins are in reverse order.
    std::reverse(bins + 1, bins + half);
    tqs::forward_fft_scaled(pair, tqs::as_complex(in), bins, static_cast<int>(half));

    for (size_t i = 0; i < half; ++i) {
        out[2 * i] = in[i];
        out[2 * i + 1] = in[n - 1 - i];
    }
}

void _tqs_ldct2_unscaled_iplu(const tqs_fft_pair* pair, const float* table, float* data, uint32_t n)
{
    run_in_place(tqs_dctII_unscaled, pair, table, data, n);
}

void _tqs_ldct2_scaled_iplu(const tqs_fft_pair* pair, const float* table, float* data, uint32_t n)
{
    run_in_place(tqs_dctII_scaled, pair, table, data, n);
}

void _tqs_ldct3_scaled_iplu(const tqs_fft_pair* pair, const float* table, float* data, uint32_t n)
{
    run_in_place(tqs_dctIII_scaled, pair, table, data, n);
}
