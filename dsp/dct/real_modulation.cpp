// The cosine modulations of a real QMF bank. Over its 2M points each cosine is even about one point
// and odd about the point M away, so M values and one DCT determine the rest.
#include <cstddef>

#include "zepdec/dsp/dct.h"

void tqs_forwardModulationReal(const float* in, float* out, uint32_t bands,
                               const tqs_fft_pair* pair, const float* table, float* work)
{
    const size_t half = bands / 2;
    const size_t centre = 3 * half;
    work[0] = 0.5f * in[centre];
    for (size_t i = 1; i < half; ++i) work[i] = 0.5f * (in[centre + i] + in[centre - i]);
    for (size_t i = half; i < bands; ++i) work[i] = 0.5f * (in[centre - i] - in[i - half]);

    if (work == out) {
        _tqs_ldct3_scaled_iplu(pair, table, out, bands);
    } else {
        tqs_dctIII_scaled(pair, table, out, work, bands);
    }
}

void tqs_inverseModulationReal(float* in, float* out, uint32_t bands, const tqs_fft_pair* pair,
                               const float* table)
{
    tqs_dctII_unscaled(pair, table, out, in, bands);

    const size_t half = bands / 2;
    for (size_t i = 0; i < half; ++i) in[i] = 2 * out[half - i];
    for (size_t i = 0; i < half; ++i) in[half + i] = 2 * out[i];
    for (size_t i = 0; i < half; ++i) out[i] = 2 * out[half + i];
    out[half] = 0;
    for (size_t i = 1; i < half; ++i) out[half + i] = -out[half - i];
}
