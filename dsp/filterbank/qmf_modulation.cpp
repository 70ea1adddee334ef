// The complex modulation of the QMF banks: an FFT, the band order and the flavour's rotations.
#include "dsp/cplx.h"
#include "dsp/fft/pair_selection.h"
#include "dsp/filterbank/band_order.h"
#include "zepdec/dsp/qmf.h"

using namespace tqs;

namespace {

// The unit factors by which a flavour's bands 2k and 2k + 1 differ from those of flavour 0.
struct Rotations {
    tqs_cplx even;
    tqs_cplx odd;
};

bool rotates(int32_t flavour, const float* twiddles)
{
    return flavour != TQS_QMF_NO_TWIDDLES && twiddles != nullptr;
}

Rotations rotations(int32_t flavour, const float* twiddles, size_t bands, size_t k)
{
    // The full table stops half-way; the rest of it is its negated mirror image.
    const auto entry = [&](size_t band) {
        const bool is_stored = flavour == TQS_QMF_MINI_TWIDDLES || band < bands / 2;
        return is_stored ? twiddle_at(twiddles, band)
                         : -times_j(conj(twiddle_at(twiddles, bands - 1 - band)));
    };
    return {times_j(conj(entry(2 * k))), times_j(conj(entry(2 * k + 1)))};
}

}  // namespace

void tqs_forwardModulationComplex(tqs_cplx* in, tqs_cplx* out, tqs_cplx* spectrum, uint32_t bands,
                                  int32_t flavour, const float* twiddles, const tqs_fft_pair* pair)
{
    forward_fft(pair, spectrum, in, static_cast<int>(bands));
    spectrum_to_bands<Turn::conj, Turn::none>(out, spectrum, bands);
    if (!rotates(flavour, twiddles)) return;
    for (size_t k = 0; k < bands / 2; ++k) {
        const Rotations by = rotations(flavour, twiddles, bands, k);
        out[2 * k] = out[2 * k] * by.even;
        out[2 * k + 1] = out[2 * k + 1] * by.odd;
    }
}

void tqs_inverseModulationComplex(const tqs_cplx* in, tqs_cplx* out, tqs_cplx* work, uint32_t bands,
                                  int32_t flavour, const float* twiddles, const tqs_fft_pair* pair)
{
    bands_to_spectrum<Turn::conj, Turn::none>(work, in, bands);
    if (rotates(flavour, twiddles)) {
        for (size_t k = 0; k < bands / 2; ++k) {
            // The even bands are conjugated by now, so their own factor undoes the rotation.
            const Rotations by = rotations(flavour, twiddles, bands, k);
            work[k] = work[k] * by.even;
            work[bands - 1 - k] = work[bands - 1 - k] * conj(by.odd);
        }
    }
    forward_fft(pair, out, work, static_cast<int>(bands));
}
