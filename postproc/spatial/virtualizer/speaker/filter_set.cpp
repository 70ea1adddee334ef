/*
 * Computes the crosstalk filters and equalisation gains for each rate family and angle step at
 * compile time, and points a filter set at the right ones. The canceller is a regularised inverse
 * of the head model's paths, and the listening matrix holds those same paths, so the two belong
 * together. Selecting only swaps pointers into constant tables and sets the smoothing; the running
 * energies of the set stay as they are.
 */
#include "postproc/spatial/virtualizer/speaker/filter_set.h"

#include <algorithm>

#include "postproc/spatial/virtualizer/model/head_model.h"

namespace nuv {
namespace {

constexpr unsigned kAngleSteps = 8;
constexpr std::array<double, kAngleSteps> kStepDegrees{6, 8, 10, 12, 15, 20, 25, 30};
// The smallest angle that takes each step after the first.
constexpr std::array<uint32_t, kAngleSteps - 1> kStepThresholds{8, 10, 12, 14, 18, 23, 28};

// The tables end where band `last_bands[step]` ends.
struct FamilyDesign {
    // One entry per angle step. The wider the angle, the fewer bands are cancelled: 17 bands at 6
    // degrees in the first family, but 9 at 30.
    std::array<uint32_t, kAngleSteps> last_bands;
    double smoothing;
    // The equalisation falls to a dip near 14 kHz and recovers to a plateau.
    unsigned dip_bin;
    unsigned plateau_bin;
    double plateau;
};

constexpr std::array<FamilyDesign, kRateFamilies> kDesigns{{
    {{16, 14, 13, 12, 11, 10, 9, 8}, 0.9736860, 49, 62, 0.91747},
    {{16, 15, 13, 12, 12, 10, 10, 9}, 0.9713920, 52, 66, 0.94002},
    {{16, 14, 13, 13, 11, 10, 9, 8}, 0.9607890, 56, 68, 0.81956},
}};

// Bounds the gain, at 14 dB, where the loudspeakers can hardly make the ears differ.
constexpr double kRegularisation = 0.01;

// A plain inverse would grow without limit as the gain nears 0. Here the result peaks at a
// magnitude of 0.1, with 0.1 / (0.01 + 0.01) = 5, which is 14 dB, and falls back to 0 for a gain
// of 0.
constexpr head::Complex regularised_inverse(head::Complex gain)
{
    return gain.conj() * (1 / (gain.power() + kRegularisation));
}

constexpr CrosstalkFilters design_crosstalk(double rate, double degrees, uint32_t last_band)
{
    CrosstalkFilters filters{last_band + 1, {}, {}};
    for (unsigned bin = 0; bin < kHybridBands; ++bin) {
        const head::Paths paths =
            head::ear_paths(rate, head::radians(degrees), nuv_tvox_bin_centre_frequencies[bin]);
        // Multiplying by the conjugate of the direct path makes that path real, so only the phase
        // of the cross path relative to it remains.
        const head::Paths heard = (paths * paths.direct.conj()).at_unit_power();
        // A symmetric matrix acts on the sum and on the difference of a pair separately.
        const head::Complex on_sum = regularised_inverse(heard.direct + heard.cross);
        const head::Complex on_difference = regularised_inverse(heard.direct - heard.cross);
        // Half the sum and half the difference turn the two inverses back into matrix entries. For
        // real paths of 0.8 and 0.6, the inverses are 1.4 / 1.97 = 0.71 and 0.2 / 0.05 = 4, so
        // direct is 2.36 and cross is -1.64.
        filters.canceller.direct[bin] = ((on_sum + on_difference) * 0.5).rounded();
        filters.canceller.cross[bin] = ((on_sum - on_difference) * 0.5).rounded();
        filters.listening.direct[bin] = heard.direct.rounded();
        filters.listening.cross[bin] = heard.cross.rounded();
    }
    return filters;
}

constexpr SlotVector design_gains(const FamilyDesign& design)
{
    constexpr std::array kBass{1.03681, 1.036, 1.03346, 1.03346, 1.01776, 0.95625};
    constexpr unsigned kLastBassBin = kBass.size() - 1;
    constexpr double kDip = 0.69;

    SlotVector gains{};
    for (unsigned bin = 0; bin < kHybridBands; ++bin) {
        const auto ease = [bin](unsigned from_bin, double from, unsigned to_bin, double to) {
            // Runs along half a cosine from 0 to 1, and the cap holds the last value beyond
            // to_bin. Halfway from bin 5 to a dip at bin 49, at bin 27, the gain is (0.95625 +
            // 0.69) / 2 = 0.823.
            const double progress = std::min(1.0, 1.0 * (bin - from_bin) / (to_bin - from_bin));
            return from + (to - from) * (1 - zep::ct::cos_pi(progress)) / 2;
        };
        gains[bin].re = static_cast<float>(
            bin <= kLastBassBin ? kBass[bin]
            : bin < design.dip_bin
                ? ease(kLastBassBin, kBass.back(), design.dip_bin, kDip)
                : ease(design.dip_bin, kDip, design.plateau_bin, design.plateau));
    }
    return gains;
}

struct FamilyTables {
    std::array<CrosstalkFilters, kAngleSteps> filters;
    SlotVector gains;
};

constexpr auto kFamilies = [] {
    std::array<FamilyTables, kRateFamilies> families{};
    for (size_t family = 0; family < kRateFamilies; ++family) {
        for (unsigned step = 0; step < kAngleSteps; ++step) {
            families[family].filters[step] = design_crosstalk(
                kBaseRates[family], kStepDegrees[step], kDesigns[family].last_bands[step]);
        }
        families[family].gains = design_gains(kDesigns[family]);
    }
    return families;
}();

}  // namespace

void NUV_TVOX_PVT_virtualizer_filter_set_select(nuv_tvox_virtualizer_filter_set& set,
                                                const RateConfig& rate, uint32_t front_angle)
{
    if (set.base_rate == rate.base_rate && set.front_angle == front_angle) return;
    const FamilyTables& tables = kFamilies[rate.family_index()];
    // Counts the thresholds that are not above the angle. An angle of 13 passes 8, 10 and 12,
    // which gives step 3, or 12 degrees; 28 and above give the last step, and anything below 8 the
    // first.
    const auto step =
        std::upper_bound(kStepThresholds.begin(), kStepThresholds.end(), front_angle) -
        kStepThresholds.begin();
    set.filters = &tables.filters[step];
    set.gains = &tables.gains;
    set.smoothing = one_pole(kDesigns[rate.family_index()].smoothing);
    set.base_rate = rate.base_rate;
    set.front_angle = front_angle;
}

}  // namespace nuv
