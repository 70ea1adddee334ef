/*
 * Turns a magnitude spectrum into eight mel-cepstral coefficients and tracks how they move over
 * time. Tables built at compile time hold a mel filterbank per rate family and the cosine
 * transform that mi_cepstrum applies to the log levels of the filters. The history derives
 * differences from the rows it already holds, and summarise_cepstra writes the window statistics
 * into the main feature vector.
 */
#include "postproc/leveling/content/features/cepstrum.h"

#include <algorithm>

#include "postproc/leveling/content/features/measures.h"

namespace nuv {
namespace {

constexpr size_t kMelBands = 19;
constexpr double kTopHertz = 8000;

struct MelFilter {
    size_t first_band = 0;
    size_t count = 0;
    std::array<float, 10> weights{};
};
using MelFilterbank = std::array<MelFilter, kMelBands>;

constexpr double mel(double hertz)
{
    return zep::ct::log(1 + hertz / 700);
}

// Triangles at equal distances on the mel scale, sampled at the centres of the hybrid bands.
constexpr MelFilterbank design_filterbank(double rate)
{
    MelFilterbank filters{};
    for (size_t band = 0; band < kHybridBands; ++band) {
        const double hertz = kHybridBandPositions[band] * rate / kHybridPositionScale;
        // Filter i peaks at position i + 1 and falls to 0 one step to either side. A band at
        // position 3.25 gives 0.75 to filter 2 and 0.25 to filter 3; one at 8 kHz, position 20,
        // gives nothing.
        const double position = (kMelBands + 1) * mel(hertz) / mel(kTopHertz);
        for (size_t i = 0; i < kMelBands; ++i) {
            const double weight = 1 - zep::ct::abs(position - static_cast<double>(i + 1));
            if (weight <= 0) continue;
            MelFilter& filter = filters[i];
            // log_magnitude reads the weights as one run from first_band, so the bands of a filter
            // must be neighbours.
            if (filter.count == 0) filter.first_band = band;
            filter.weights[filter.count++] = static_cast<float>(weight);
        }
    }
    return filters;
}

constexpr auto kFilterbanks = zep::ct::table<MelFilterbank, kRateFamilies>(
    [](int family) { return design_filterbank(kBaseRates[static_cast<size_t>(family)]); });

// Per mel band, its weight in each coefficient.
constexpr auto kCosines = zep::ct::table<MiCepstrum, kMelBands>([](int band) {
    return zep::ct::table<float, kMiCepstralValues>([band](int index) {
        // Starting at index + 1 leaves out the zeroth coefficient, so a level common to the 19 mel
        // bands cancels out.
        return 2 * zep::ct::sqrt(2.0 / kMelBands) *
               zep::ct::cos_pi((index + 1) * (2 * band + 1) / (2.0 * kMelBands));
    });
});

float log_magnitude(const MiSpectrum& spectrum, const MelFilter& filter)
{
    constexpr float kGain = 128;
    constexpr float kFloor = 1e-5f;
    // 7 bits for kGain and 2 for a weighted sum of up to four times the magnitude bound, which
    // keeps the argument of mi_log2 within its range.
    constexpr int kSumBits = 9;

    float sum = 0;
    for (size_t i = 0; i < filter.count; ++i) {
        sum += filter.weights[i] * spectrum.magnitudes[filter.first_band + i];
    }
    return kLn2 / kGain * mi_log2(kFloor + kGain * sum, kSumBits - spectrum.exponent);
}

float relative_distance(const MiCepstrum& now, const MiCepstrum& before)
{
    float distance = 0;
    float power = 0;
    for (size_t i = 0; i < kMiCepstralValues; ++i) {
        distance += std::abs(now[i] - before[i]);
        power += now[i] * now[i] + before[i] * before[i];
    }
    // 4 is sqrt(2 * 8), the largest ratio that eight coefficients can reach, as when a row of
    // equal values flips its sign. A change of kMiCepstralValues changes it too. Two zero rows
    // give 0.
    return power > 0 ? std::min(distance / (4 * std::sqrt(power)), 1.0f) : 0;
}

}  // namespace

MiCepstrum mi_cepstrum(const MiSpectrum& spectrum, RateFamily family)
{
    const MelFilterbank& filters = kFilterbanks[static_cast<size_t>(family)];
    MiCepstrum cepstrum{};
    for (size_t band = 0; band < kMelBands; ++band) {
        const float level = log_magnitude(spectrum, filters[band]);
        for (size_t i = 0; i < kMiCepstralValues; ++i) cepstrum[i] += level * kCosines[band][i];
    }
    // A sum of 0.3 becomes 0.6, and one of 0.7 stops at 1.
    for (float& value : cepstrum) value = 2 * simd::clamp(value, -0.5f, 0.5f);
    return cepstrum;
}

void nuv_tvox_mi_feature_history::reset(unsigned silent_rows)
{
    cepstra.reset(silent_rows);
    deltas.reset(silent_rows);
    change.reset(silent_rows);
}

void nuv_tvox_mi_feature_history::add(const MiCepstrum& cepstrum)
{
    // Both differences read the previous rows, so the pushes must come last. After coefficients of
    // 0.1, 0.3 and 0.6 the row holds 0.3 and 0.3 - 0.2 = 0.1. Right after a reset the previous
    // rows are zeros.
    MiRow<2 * kMiCepstralValues> row;
    for (size_t i = 0; i < kMiCepstralValues; ++i) {
        row[i] = cepstrum[i] - cepstra.newest()[i];
        row[kMiCepstralValues + i] = row[i] - deltas.newest()[i];
    }
    change.push({relative_distance(cepstrum, cepstra.newest())});
    deltas.push(row);
    cepstra.push(cepstrum);
}

void NUV_TVOX_PVT_mi_feature_stats(const nuv_tvox_mi_feature_history& history,
                                   nuv_tvox_mi_stats& stats, nuv_tvox_mi_delta_stats& delta_stats)
{
    stats = {history.cepstra.statistics(), history.cepstra.step_statistics()};
    delta_stats = history.deltas.statistics();
}

// Fills places 278 to 325 and 372 to 419 of the vector.
void summarise_cepstra(const nuv_tvox_mi_feature_history& history, MiMainVector& out)
{
    nuv_tvox_mi_stats stats;
    nuv_tvox_mi_delta_stats delta_stats;
    NUV_TVOX_PVT_mi_feature_stats(history, stats, delta_stats);
    feature::put(out, feature::kCepstrum, stats.values);
    feature::put(out, feature::kCepstrumSteps, stats.steps);
    feature::put(out, feature::kCepstrumDeltas, delta_stats);
    feature::put(out, feature::kCepstralChange, history.change.statistics());
}

}  // namespace nuv
