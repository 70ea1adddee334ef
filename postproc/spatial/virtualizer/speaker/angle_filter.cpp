/*
 * Designs, bin by bin, the two-by-two filter that lets a real pair of loudspeakers imitate a pair
 * at another angle. Modelled ear paths of both pairs give a cancelling filter at unit power. If
 * exponents are passed, the low bins are then corrected by the mean power along a line of
 * listening places. Finally, the speaker angle decides how many bins and bands the filter is
 * applied to.
 */
#include "postproc/spatial/virtualizer/speaker/angle_filter.h"

#include <algorithm>
#include <cmath>

#include "postproc/base/level.h"
#include "postproc/spatial/virtualizer/model/head_model.h"

namespace nuv {
namespace {

constexpr double kFullCorrectionHertz = 200;
constexpr double kNoCorrectionHertz = 2000;

// A raised cosine over the decade between the two.
constexpr auto kExponents = [] {
    std::array<LowFrequencyExponents, kRateFamilies> exponents{};
    for (size_t family = 0; family < kRateFamilies; ++family) {
        exponents[family] = zep::ct::table<float, kHybridBands>([&](int bin) {
            const double hertz = std::clamp(
                zep::ct::round(nuv_tvox_bin_centre_frequencies[bin] * kBaseRates[family]),
                kFullCorrectionHertz, kNoCorrectionHertz);
            // Runs from -0.25 at 200 Hz through -0.125 near 632 Hz to 0 at 2000 Hz. The clamp
            // keeps the logarithm between 0 and 1, so the cosine never turns back.
            return -0.125 * (1 + zep::ct::cos_pi(zep::ct::log10(hertz / kFullCorrectionHertz)));
        });
    }
    return exponents;
}();

// By speaker angle, from 1 degree.
constexpr std::array<uint32_t, 30> kLimitHertz{
    56954, 27507, 17970, 13285, 10510, 8679, 7382, 6416, 5670, 5076, 4593, 4192, 3854, 3565, 3316,
    3099,  2908,  2738,  2587,  2452,  2329, 2218, 2117, 2024, 1939, 1861, 1789, 1722, 1660, 1602};

// Folds an angle behind onto its mirror image in front: 110 and -110 degrees both become 70.
double lateral_radians(int32_t degrees)
{
    const double magnitude = std::abs(static_cast<double>(degrees));
    return head::radians(std::abs(magnitude > 90 ? 180 - magnitude : magnitude));
}

// The inverse of the real paths times the virtual ones, at unit power.
head::Paths cancelling_filter(head::Paths real, head::Paths wanted)
{
    const head::Complex determinant = real.direct * real.direct - real.cross * real.cross;
    const head::Paths adjugate_product{real.direct * wanted.direct - real.cross * wanted.cross,
                                       real.direct * wanted.cross - real.cross * wanted.direct};
    // Multiplying by the conjugate of the determinant gives the same phase as dividing by it. The
    // magnitude is off by a positive factor, which the scaling to unit power removes. Equal real
    // and wanted paths leave a direct gain of 1 and no cross gain.
    return (adjugate_product * determinant.conj()).at_unit_power();
}

// Places side by side in front of the loudspeakers.
class ListeningLine {
public:
    explicit ListeningLine(double speaker_angle)
    {
        const double offset = kDistance * std::tan(speaker_angle);
        const auto path = [](double across) {
            return std::sqrt(across * across + kDistance * kDistance);
        };
        for (unsigned place = 0; place < kPlaces; ++place) {
            // Dividing by 2.0 makes this a floating-point subtraction; in unsigned arithmetic the
            // places left of the middle would wrap. The places run from -30 to 30 steps, about
            // 0.23 m to either side.
            const double position = kSpacing * (place - (kPlaces - 1) / 2.0);
            path_differences_[place] = path(position + offset) - path(position - offset);
        }
    }

    // The line is symmetric, so only the real part of the two speakers' interference remains.
    double mean_power(head::Paths feeds, double hertz) const
    {
        // Adds up the cosines of the phase differences between the two paths. The product of the
        // feeds is the same at every place, so it is applied once, after the loop.
        double interference = 0;
        for (const double difference : path_differences_) {
            interference += std::cos(kPhasePerMetreHertz * hertz * difference);
        }
        const double coupling = 2 * (feeds.direct * feeds.cross.conj()).re;
        // The levels are tuned with this divisor, one more than there are places.
        return (kPlaces * feeds.power() + coupling * interference) / (kPlaces + 1);
    }

private:
    static constexpr unsigned kPlaces = 61;
    static constexpr double kDistance = 0.6858;  // m
    static constexpr double kSpacing = 0.00762;  // m
    static constexpr double kPhasePerMetreHertz = 2 * zep::ct::kPi * 4 / head::kSpeedOfSound;

    std::array<double, kPlaces> path_differences_;
};

// Up to and including the bin nearest to the limit.
uint32_t processed_bins(const RateConfig& rate, int32_t speaker_angle)
{
    // An angle of 0 gives -1, which becomes a huge index and so selects all bands, as do angles
    // above 30. Widening to 64 bits first keeps the absolute value of the lowest int32_t defined.
    const auto index = static_cast<size_t>(std::abs(int64_t{speaker_angle}) - 1);
    if (index >= kLimitHertz.size()) return kHybridBands;
    const uint32_t limit = kLimitHertz[index];
    const auto& centres = rate.hybrid_centres;
    // Also ensures that the search below finds an element that can be dereferenced.
    if (limit > centres.back()) return kHybridBands;

    // Every limit lies well above the lowest bin.
    const auto above = std::lower_bound(centres.begin(), centres.end(), limit);
    // A tie goes to the lower bin. For 10 degrees the limit is 5076 Hz: between centres at 5000
    // and 5100 Hz, the upper one would be chosen.
    const auto nearest = limit - above[-1] <= *above - limit ? above - 1 : above;
    return static_cast<uint32_t>(nearest - centres.begin()) + 1;
}

// The edges are exclusive ends. With edges 4, 8 and 12, both 6 and 8 bins need two bands, while 9
// need three.
uint32_t covering_bands(const RateConfig& rate, uint32_t bins)
{
    const auto& edges = rate.band_edges;
    return static_cast<uint32_t>(std::lower_bound(edges.begin(), edges.end(), bins) -
                                 edges.begin()) +
           1;
}

}  // namespace

const LowFrequencyExponents& low_frequency_exponents(const RateConfig& rate)
{
    return kExponents[rate.family_index()];
}

// Every bin gets a matrix, even those above the processed count, and the values beyond the hybrid
// bands stay zero.
nuv_tvox_angle_filter NUV_TVOX_PVT_angle_filter_design(const RateConfig& rate, FilterAngles angles,
                                                       const LowFrequencyExponents* exponents)
{
    const double real_angle = lateral_radians(angles.speaker);
    const double virtual_angle = lateral_radians(angles.virtual_speaker);
    const ListeningLine listeners(real_angle);

    nuv_tvox_angle_filter filter{};
    for (unsigned bin = 0; bin < kHybridBands; ++bin) {
        const double frequency = nuv_tvox_bin_centre_frequencies[bin];
        head::Paths feeds =
            cancelling_filter(head::ear_paths(rate.base_rate, real_angle, frequency),
                              head::ear_paths(rate.base_rate, virtual_angle, frequency));
        const double hertz = std::floor(frequency * rate.base_rate);
        if (exponents && hertz <= kNoCorrectionHertz) {
            const auto power = static_cast<float>(listeners.mean_power(feeds, hertz));
            // Raises the mean power to the bin's exponent, as an amplitude gain. At -0.25, a mean
            // power of 4 gives a gain of 0.707 and leaves a power of 2, so the deviation in
            // decibels is halved.
            feeds = feeds * head::Complex{fast_exp2((*exponents)[bin] * cubic_log2(power))};
        }
        filter.matrix.direct[bin] = feeds.direct.rounded();
        filter.matrix.cross[bin] = feeds.cross.rounded();
    }
    filter.bin_count = processed_bins(rate, angles.speaker);
    filter.band_count = covering_bands(rate, filter.bin_count);
    return filter;
}

}  // namespace nuv
