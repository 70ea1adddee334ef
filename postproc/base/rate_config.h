// What depends on the sample rate and concerns every stage: block length and band tables.
// A stage with tables of its own keeps one per rate family and picks it with `family_index()`.
#pragma once

#include <cstddef>
#include <span>

#include "postproc/base/dimensions.h"

namespace nuv {

// The higher rates share all feature tuning with their base rate.
enum class RateFamily : uint32_t { k48000, k44100, k32000 };
inline constexpr size_t kRateFamilies = 3;

inline constexpr std::array<uint32_t, kRateFamilies> kBaseRates{48000, 44100, 32000};

// Centre of each hybrid band in 1/1024 of the base rate.
inline constexpr uint32_t kHybridPositionScale = 1024;
inline constexpr std::array<uint32_t, kHybridBands> kHybridBandPositions = [] {
    std::array<uint32_t, kHybridBands> positions{1,  1,  3,  3,  5,  6,  7,  9,
                                                 10, 11, 14, 14, 18, 18, 22, 26};
    constexpr uint32_t kQmfBandWidth = kHybridPositionScale / (2 * kBaseQmfBands);
    for (uint32_t band = kSplitQmfBands; band < kBaseQmfBands; ++band) {
        positions[band - kSplitQmfBands + kHybridSubBands] =
            band * kQmfBandWidth + kQmfBandWidth / 2;
    }
    return positions;
}();

struct NUV_TVOX_PVT_rate_config {
    uint32_t sample_rate;
    uint32_t base_rate;
    RateFamily family;
    uint32_t frame_length;  // samples per block and channel
    uint32_t band_count;    // analysis bands

    // The filterbank matches the decoder's QMF bank and is followed by the DSP library's hybrid
    // analysis. Otherwise it has the plain arrangement and the post-processor's own sub-band split.
    bool legacy_filterbank;

    std::array<uint32_t, kHybridBands> hybrid_centres;  // Hz
    PerBand<uint32_t> band_centres;                     // Hz
    // The hybrid band that ends each analysis band, exclusive. An unused last band is empty.
    PerBand<uint32_t> band_edges;
    PerBand<uint32_t> band_counts;
    // The low-pass of the LFE channel, +10 dB in its pass band.
    std::array<float, kHybridSubBands> lfe_weights;

    constexpr size_t family_index() const { return static_cast<size_t>(family); }
    constexpr uint32_t qmf_bands() const { return frame_length / kSlotsPerBlock; }
    constexpr uint32_t band_start(uint32_t band) const
    {
        return band == 0 ? 0 : band_edges[band - 1];
    }
    constexpr std::span<const uint32_t> used_band_centres() const
    {
        return {band_centres.data(), band_count};
    }
};

using RateConfig = NUV_TVOX_PVT_rate_config;

// Null for an unsupported rate. `filterbank_mode` 0 asks for the legacy filterbank, which only the
// base rates have.
const RateConfig* find_rate_config(uint64_t sample_rate, uint32_t filterbank_mode);

}  // namespace nuv
