// The constants of the FFT variant's analysis and synthesis.
#pragma once

#include <array>
#include <cstdint>

#include "postproc/base/rate_config.h"
#include "postproc/spatial/bass/low_bands.h"
#include "zepdec/dsp/types.h"

namespace nuv {

// A frame of the bass line, one sample per slot, is padded to the length of the transform.
inline constexpr int kBassWindowLength = 64;
inline constexpr int kBassWindowPeak = 43;
inline constexpr int kBassFftLength = 256;

// A bin of the harmonic spectrum is eight analysis bins wide. These are the bins that QMF bands 0
// and 1 cover; the two share the crossover.
inline constexpr int kAnalysisBinsPerHarmonicBin = 8;
inline constexpr int kFirstHarmonicBin = -8;
inline constexpr int kLastHarmonicBin = 39;
inline constexpr int kHarmonicBins = kLastHarmonicBin - kFirstHarmonicBin + 1;
inline constexpr int kFirstCrossoverBin = 8;
inline constexpr int kCrossoverBins = 16;

inline constexpr int kBassSynthesisFftLength = kBassFftLength / kAnalysisBinsPerHarmonicBin;
inline constexpr unsigned kBassSynthesisLength = 8;
inline constexpr unsigned kGeneratedQmfBands = 2;

// How one QMF band is cut out of the harmonic spectrum.
struct BassSynthesisBand {
    int first_bin;
    std::array<float, kCrossoverBins> crossover;
    tqs_cplx rotation;
};

struct nuv_tvox_vbass1_config {
    std::array<float, kBassWindowLength> window;
    std::array<float, kHarmonicOrders> harmonic_norm;
    std::array<float, kBassSynthesisLength> synthesis_window;
    // Moves the centre of the frame into the synthesis window. From kFirstHarmonicBin on.
    std::array<tqs_cplx, kHarmonicBins> phase_ramp;
    // The rotations take off the phase that the filterbank gives a band, and put it back.
    tqs_cplx input_rotation;
    std::array<BassSynthesisBand, kGeneratedQmfBands> bands;
};

const nuv_tvox_vbass1_config& vbass_fft_tables(const RateConfig& rate);

// The attenuation of one harmonic order above about 328 Hz.
struct nuv_tvox_vbass1_rolloff {
    static constexpr int kLowestStartBin = 14;

    int start_bin;
    std::array<float, kLastHarmonicBin - kLowestStartBin + 1> gains;  // from start_bin on
};

using HarmonicRolloffs = std::array<nuv_tvox_vbass1_rolloff, kHarmonicOrders>;

// `slope` is -3 to 0. Null for 0, which is flat.
const HarmonicRolloffs* fft_bass_rolloffs(const RateConfig& rate, int32_t slope);

}  // namespace nuv
