// What the inline variant derives from its parameters.
#pragma once

#include "postproc/base/params.h"
#include "postproc/spatial/bass/inline_compressor.h"
#include "postproc/spatial/bass/low_bands.h"

namespace nuv {

struct SubBandWeights {
    float blend;  // of the sub-band as it came in
    std::array<float, kHarmonicOrders> harmonics;
};

struct nuv_tvox_vbass2_params {
    uint32_t mode = 0;
    // Divided by 2^headroom_exponent, which keeps the generated signal small.
    std::array<SubBandWeights, kBassSubBands> weights{};
    int headroom_exponent = 0;  // 0 to 12
    std::array<float, kMixBandCount> rolloff_gains{};
    MixRange mix{};
    unsigned source_sub_bands = 0;  // 4 to 6
    BassCompressorSettings compressor{};

    float headroom_gain() const { return static_cast<float>(1 << headroom_exponent); }
};

// For the default parameters.
nuv_tvox_vbass2_params default_inline_bass(const RateConfig& rate);

void derive_inline_bass(nuv_tvox_vbass2_params& derived, const RateConfig& rate,
                        const InlineBassParams& before, const InlineBassParams& now);

// Chooses the headroom exponent for weights that are not yet divided by it, and divides them.
void NUV_TVOX_PVT_virtual_bass_gain_normalize(nuv_tvox_vbass2_params& derived);

}  // namespace nuv
