// The spectral core of the FFT variant, a phase vocoder: a frame of the bass line is transformed,
// the phases of its source bins are multiplied by 2, 3 and 4, and the result is overlapped into
// signals of QMF bands 0 and 1.
#pragma once

#include <span>

#include "common/carver.h"
#include "postproc/spatial/bass/fft_params.h"
#include "zepdec/dsp/fft.h"

namespace nuv {

struct alignas(zep::kBufferAlignment) BassSpectrum {
    std::array<tqs_cplx, kBassFftLength> values;

    // Negative bins too.
    tqs_cplx operator[](int bin) const { return values[static_cast<size_t>(bin) % values.size()]; }
};

struct HarmonicSpectrum {
    std::array<tqs_cplx, kHarmonicBins> values;

    tqs_cplx& operator[](int bin) { return values[static_cast<size_t>(bin - kFirstHarmonicBin)]; }
};

// The generated signal of one QMF band, oldest slot first: kGeneratedPast slots that the hybrid
// split still needs, the block, and what the frames have added beyond it so far.
inline constexpr unsigned kGeneratedPast = 6;
using GeneratedBand = std::array<tqs_cplx, 16>;
using GeneratedBands = std::array<GeneratedBand, kGeneratedQmfBands>;

void NUV_TVOX_PVT_vbass1_window(const nuv_tvox_vbass1_config& config,
                                std::span<const tqs_cplx, kBassWindowLength> samples,
                                const tqs_fft_pair* forward_fft, BassSpectrum& spectrum,
                                BassSpectrum& work);

HarmonicSpectrum NUV_TVOX_PVT_vbass1_gains(const nuv_tvox_vbass1_config& config,
                                           const nuv_tvox_vbass1_params& params,
                                           const BassSpectrum& spectrum);

// Adds the frame to `generated`, from `slot` of the block on.
void NUV_TVOX_PVT_vbass1_spectrum_mul(const nuv_tvox_vbass1_config& config,
                                      HarmonicSpectrum& harmonics, unsigned slot,
                                      const tqs_fft_pair* inverse_fft, GeneratedBands& generated);

}  // namespace nuv
