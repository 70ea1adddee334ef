/*
 * Computes the height filters at compile time, as one gain table per rate family and strength, and
 * at run time merely picks a table. The response is defined in dB over frequency and sampled at
 * the position of each hybrid band.
 */
#include "postproc/core/stages/height_filters.h"

#include "common/const_math.h"

namespace nuv {
namespace {

namespace ct = zep::ct;

constexpr uint32_t kStrongMode = 2;

// A Gaussian over octaves, 1 at the centre. A quarter octave away it is exp(-0.5), about 0.61, and
// a full octave away almost nothing.
constexpr double bell(double hertz, double centre)
{
    constexpr double kWidthOctaves = 0.25;
    const double distance = ct::log2(hertz / centre) / kWidthOctaves;
    return ct::exp(-distance * distance / 2);
}

// Our own design; docs/tables.md describes it.
constexpr double mild_response_db(double hertz)
{
    const double bass_droop = -0.017083 * ct::exp(-hertz / 152.75);
    return bass_droop + 3 * bell(hertz, 7500) - 3 * bell(hertz, 12000);
}

constexpr std::array<HybridGains, kRateFamilies> design(double strength)
{
    std::array<HybridGains, kRateFamilies> filters{};
    for (size_t family = 0; family < kRateFamilies; ++family) {
        for (size_t band = 0; band < kHybridBands; ++band) {
            const double hertz =
                double(kHybridBandPositions[band]) * kBaseRates[family] / kHybridPositionScale;
            // Strength multiplies the dB value before conversion, so a 3 dB peak (gain 1.41)
            // becomes 6 dB (gain 2).
            filters[family][band] =
                static_cast<float>(ct::db_to_gain(strength * mild_response_db(hertz)));
        }
    }
    return filters;
}

constexpr auto kMild = design(1);
constexpr auto kStrong = design(2);

}  // namespace

const HybridGains* height_filter(const RateConfig& rate, uint32_t mode)
{
    if (mode == 0) return nullptr;
    // Points into a constant table, so the caller may keep the pointer and must not free it.
    return &(mode == kStrongMode ? kStrong : kMild)[rate.family_index()];
}

}  // namespace nuv
