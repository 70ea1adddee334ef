// What the FFT variant derives from its parameters.
#pragma once

#include "postproc/base/params.h"
#include "postproc/spatial/bass/fft_tables.h"

namespace nuv {

struct nuv_tvox_vbass1_params {
    uint32_t mode = 0;
    // The analysis bins that hold the source, both included.
    int first_source_bin = 0;
    int last_source_bin = 0;
    std::array<float, kHarmonicOrders> harmonic_gains{};
    const HarmonicRolloffs* rolloffs = nullptr;
    // Each end stays like this at every rate until its frequency is changed.
    MixRange mix{1, 4};
};

void derive_fft_bass(nuv_tvox_vbass1_params& derived, const RateConfig& rate,
                     const FftBassParams& before, const FftBassParams& now);

}  // namespace nuv
