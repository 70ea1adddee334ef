// Carries values that a caller gives at centre frequencies of its own over to the analysis bands.
#pragma once

#include <span>

#include "postproc/base/dimensions.h"

namespace nuv {

inline constexpr uint32_t kMinCentreHz = 20;
inline constexpr uint32_t kMaxCentreHz = 20000;

struct BandMapper {
    // Of each band's lower centre. The weight is 0 to 0.5; the upper centre has 0.5 - weight.
    PerBand<float> weight{};
    PerBand<uint32_t> index{};
    uint32_t band_count = 0;
    uint32_t count = 0;           // of the caller's centres
    PerBand<uint32_t> centres{};  // the caller's, after clamping
};

enum class MapResult { unchanged = 0, mapped = 1, invalid = 2 };

// A list is valid with at most 20 centres that rise strictly once clamped to 20 Hz - 20 kHz. The
// weights are kept while the list stays the same.
MapResult NUV_TVOX_PVT_band_freqs_map(BandMapper& mapper, std::span<const uint32_t> band_centres,
                                      std::span<const uint32_t> centres);

// `values` and `flags` hold one entry per centre of the mapped list. An empty list, and a band that
// the rate does not have, leave `bands` as it is.

// Linear in frequency and rounded down; each value is clamped to `low` ... `high` first.
void interpolate_bands(const BandMapper& mapper, const int32_t* values, int32_t low, int32_t high,
                       PerBand<int32_t>& bands);

// A band is flagged when flagged centres make up at least half of it.
void interpolate_flags(const BandMapper& mapper, const int32_t* flags, PerBand<bool>& bands);

}  // namespace nuv
