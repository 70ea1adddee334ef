/*
 * Moves values from a caller's centre frequencies to the analysis bands by linear interpolation.
 * The mapping call checks and stores the centres and, if they changed, works out a lower centre
 * and a weight for each band. The interpolating functions only read these, so they need a
 * successful mapping first.
 */
#include "postproc/base/band_mapper.h"

#include <algorithm>
#include <cmath>

namespace nuv {
namespace {

// The two weights of a band add up to this; blend doubles the result to make up for it.
constexpr float kWholeWeight = 0.5f;

MapResult remember_centres(BandMapper& mapper, std::span<const uint32_t> centres)
{
    if (centres.size() > mapper.centres.size()) {
        return MapResult::invalid;
    }
    bool changed = centres.size() != mapper.count;
    for (size_t i = 0; i < centres.size(); ++i) {
        // Clamping comes before the order check, so 5 Hz followed by 15 Hz become 20 and 20, and
        // the list is rejected.
        const uint32_t centre = std::clamp(centres[i], kMinCentreHz, kMaxCentreHz);
        if (i > 0 && centre <= mapper.centres[i - 1]) {
            return MapResult::invalid;
        }
        changed |= centre != mapper.centres[i];
        // Stored while the check is still going on, so a list rejected further along has already
        // overwritten part of the old one.
        mapper.centres[i] = centre;
    }
    return changed ? MapResult::mapped : MapResult::unchanged;
}

void compute_weights(BandMapper& mapper, std::span<const uint32_t> band_centres)
{
    // Carried from band to band and only ever raised, so the band centres must come in rising
    // order.
    uint32_t lower = 0;
    for (size_t band = 0; band < band_centres.size(); ++band) {
        float weight = kWholeWeight;
        if (mapper.count >= 2) {
            // A band outside the caller's range is pulled to its nearest end and takes that
            // centre's value.
            const uint32_t centre =
                std::clamp(band_centres[band], mapper.centres[0], mapper.centres[mapper.count - 1]);
            while (lower + 2 < mapper.count && centre >= mapper.centres[lower + 1]) {
                ++lower;
            }
            const uint32_t upper_centre = mapper.centres[lower + 1];
            // With centres at 100 and 300 Hz, a band at 150 Hz gets 0.5 * 150 / 200 = 0.375, and
            // blend gives 0.75 of the lower value plus 0.25 of the upper.
            weight *= static_cast<float>(upper_centre - centre) /
                      static_cast<float>(upper_centre - mapper.centres[lower]);
        }
        mapper.index[band] = lower;
        mapper.weight[band] = weight;
    }
}

// `value_at(i)` is the value given at centre i.
template <typename ValueAt>
float blend(const BandMapper& mapper, uint32_t band, ValueAt value_at)
{
    if (mapper.count < 2) {
        return value_at(0);
    }
    const float weight = mapper.weight[band];
    const uint32_t lower = mapper.index[band];
    return 2.0f * (weight * value_at(lower) + (kWholeWeight - weight) * value_at(lower + 1));
}

uint32_t bands_to_fill(const BandMapper& mapper)
{
    return mapper.count == 0 ? 0 : mapper.band_count;
}

}  // namespace

MapResult NUV_TVOX_PVT_band_freqs_map(BandMapper& mapper, std::span<const uint32_t> band_centres,
                                      std::span<const uint32_t> centres)
{
    const MapResult result = remember_centres(mapper, centres);
    if (result == MapResult::invalid) {
        // No valid list starts like this, so the next one is mapped whatever it is.
        mapper.centres[0] = mapper.centres[1] = 0;
    } else if (result == MapResult::mapped) {
        mapper.band_count = static_cast<uint32_t>(band_centres.size());
        mapper.count = static_cast<uint32_t>(centres.size());
        compute_weights(mapper, band_centres);
    }
    return result;
}

void interpolate_bands(const BandMapper& mapper, const int32_t* values, int32_t low, int32_t high,
                       PerBand<int32_t>& bands)
{
    const auto value_at = [&](uint32_t i) {
        return static_cast<float>(std::clamp(values[i], low, high));
    };
    for (uint32_t band = 0; band < bands_to_fill(mapper); ++band) {
        // Floor rather than a plain cast, which would round negative values up: -2.5 becomes -3.
        bands[band] = static_cast<int32_t>(std::floor(blend(mapper, band, value_at)));
    }
}

void interpolate_flags(const BandMapper& mapper, const int32_t* flags, PerBand<bool>& bands)
{
    const auto value_at = [&](uint32_t i) { return flags[i] != 0 ? 1.0f : 0.0f; };
    for (uint32_t band = 0; band < bands_to_fill(mapper); ++band) {
        bands[band] = blend(mapper, band, value_at) >= 0.5f;
    }
}

}  // namespace nuv
