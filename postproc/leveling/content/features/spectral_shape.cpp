/*
 * Collects measures of the spectrum's fine shape frame by frame and condenses them into feature
 * statistics. Each added frame gives a row of slopes, contrasts, peak residues and flux to
 * separate histories, and summarise writes their statistics to the output vector. Flux depends on
 * the frame before, so frames must be added in order, and after a reset the first one is compared
 * with silence.
 */
#include "postproc/leveling/content/features/spectral_shape.h"

#include <algorithm>
#include <numeric>

#include "postproc/leveling/content/features/measures.h"
#include "zepdec/dsp/vector.h"

namespace nuv {
namespace {

// The last column of peak_residues. The two residues stand before it, so it also serves as their
// number in the loop over columns.
constexpr size_t kSecondPeakColumn = 2;

MiRow<kMiWideBands> band_slopes(const MiSpectrum& spectrum, const MiBandSplit& split)
{
    const MiBands& magnitudes = spectrum.magnitudes;
    const float power = tqs_vec_Lsum_sqrLUU_flex(magnitudes.data(), 0, kHybridSlotStride);
    // Written as a negation so that a NaN is caught along with 0.
    if (!(power > 0)) return {};

    const float scale = 1 / std::sqrt(power);
    MiRow<kMiWideBands> slopes;
    for (size_t band = 0; band < kMiWideBands; ++band) {
        const unsigned first = split.edges[band];
        const unsigned end = split.edges[band + 1];
        // Edges 4 and 8 give (m[7] - m[4]) / 4 before scaling; the scale makes the slope
        // independent of loudness. A split one band wide gives 0.
        slopes[band] = (magnitudes[end - 1] - magnitudes[first]) * reciprocal(end - first) * scale;
    }
    return slopes;
}

MiRow<kMiWideBands> band_contrasts(const MiSpectrum& spectrum, const MiBandSplit& split)
{
    constexpr float kFloor = 1e-5f / 128;
    constexpr float kLeastRange = 1e-8f;

    const float* magnitudes = spectrum.magnitudes.data();
    MiRow<kMiWideBands> contrasts;
    for (size_t band = 0; band < kMiWideBands; ++band) {
        contrasts[band] =
            mi_contrast({magnitudes + split.edges[band], magnitudes + split.edges[band + 1]},
                        kFloor, kLeastRange);
    }
    return contrasts;
}

// Clears the bands around the largest one and returns what they held.
float remove_peak(MiSpectrum& spectrum)
{
    constexpr unsigned kReach = 5;
    float* magnitudes = spectrum.magnitudes.data();
    const auto peak =
        static_cast<unsigned>(std::max_element(magnitudes, magnitudes + kHybridBands) - magnitudes);
    // Reaches five bands below the peak and four above, cut off at the ends: a peak at 20 clears
    // 15 to 24, one at 3 clears 0 to 7. The min keeps the unsigned index from wrapping.
    const unsigned first = peak - std::min(peak, kReach);
    const unsigned end = std::min(peak + kReach, kHybridBands);
    const float removed = spectrum.sum(first, end);
    std::fill(magnitudes + first, magnitudes + end, 0.0f);
    return removed;
}

// Takes the spectrum by value because remove_peak clears bands in it. The second call finds the
// next peak just because the first has cleared the strongest.
MiRow<3> peak_residues(MiSpectrum spectrum)
{
    const float residue = std::max(spectrum.total - remove_peak(spectrum), 0.0f);
    const float second_peak = remove_peak(spectrum);
    return {residue, residue - second_peak, second_peak};
}

}  // namespace

void SpectralShapeFeatures::reset(unsigned silent_rows)
{
    slopes_.reset(silent_rows);
    contrasts_.reset(silent_rows);
    flux_.reset(silent_rows);
    residues_.reset(silent_rows);
    last_magnitudes_ = {};
    last_total_ = 0;
}

void SpectralShapeFeatures::add(const MiSpectrum& spectrum, const MiBandSplit& split)
{
    slopes_.push(band_slopes(spectrum, split));
    contrasts_.push(band_contrasts(spectrum, split));
    residues_.push(peak_residues(spectrum));
    // Must come before the two assignments below, or the frame would be compared with itself.
    flux_.push({flux_since_last(spectrum)});
    last_magnitudes_ = spectrum.magnitudes;
    last_total_ = spectrum.total;
}

float SpectralShapeFeatures::flux_since_last(const MiSpectrum& spectrum) const
{
    constexpr float kLeastMeanTotal = 0x1p-23f;
    const float both = spectrum.total + last_total_;
    if (!(both / 2 > kLeastMeanTotal)) return 0;

    float change = 0;
    for (size_t band = 0; band < kHybridBands; ++band) {
        change += std::abs(spectrum.magnitudes[band] - last_magnitudes_[band]);
    }
    return std::min(change / both, 1.0f);
}

void SpectralShapeFeatures::summarise(MiMainVector& out, float mean_total) const
{
    feature::put(out, feature::kSlopes, slopes_.statistics());
    feature::put(out, feature::kContrasts, contrasts_.statistics());
    feature::put(out, feature::kFlux, flux_.statistics());
    summarise_residues(out, mean_total);
}

void SpectralShapeFeatures::summarise_residues(MiMainVector& out, float mean_total) const
{
    constexpr float kSecondPeakScale = 1.0f / 256;
    constexpr float kCrestScale = 0x1p-15f;
    constexpr float kLeastRelativeRest = 0x1p-15f;

    auto statistics = residues_.statistics();
    // mean_total must not be 0, here and in the loop below.
    statistics.scale(1 / mean_total);
    statistics.scale(kSecondPeakScale, kSecondPeakColumn);
    feature::put(out, feature::kPeakResidues, statistics);

    // How far the two largest values of each residue stand out.
    for (size_t column = 0; column < kSecondPeakColumn; ++column) {
        const auto values = residues_.column(column);
        LargestTwo largest;
        for (const float value : values) largest.offer(value);
        // The mean of the values besides the two largest, so the history must hold more than two
        // rows.
        const float rest = (std::accumulate(values.begin(), values.end(), 0.0f) - largest.sum()) *
                           reciprocal(values.size() - 2);

        const float maximum = largest.mean() / mean_total;
        out[feature::kPeakResidueMaxima + column] = maximum;
        // Where rest / mean_total is exactly 2^-15, both branches give largest.mean() /
        // mean_total, so the crest has no step there. Below that, the division by a tiny rest is
        // avoided.
        out[feature::kPeakResidueCrests + column] =
            rest / mean_total >= kLeastRelativeRest ? largest.mean() / rest * kCrestScale : maximum;
    }
}

}  // namespace nuv
