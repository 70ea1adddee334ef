/*
 * Keeps a history of band magnitudes per frame and condenses it into the level, beat and event
 * features of the main vector. add stores one row per frame, and summarise reads the whole window.
 * The window is shorter than the envelopes, which therefore persist between summaries and move on
 * by one hop at the end of each. This works only if summarise runs once per kMiHop added frames.
 */
#include "postproc/leveling/content/features/band_energy.h"

#include <numeric>

#include "postproc/leveling/content/features/measures.h"

namespace nuv {
namespace {

constexpr size_t kModulationBins = kMiWindowFrames / 2;
constexpr size_t kRecentFrames = 96;
constexpr size_t kTrebleBand = 6;

// ln(1 + 128 * magnitude), scaled.
float compress(float magnitude, const MiSpectrum& spectrum)
{
    constexpr int kSumBits = 17;
    return kLn2 * kMiLogScale * mi_log2(1 + 128 * magnitude, kSumBits - spectrum.exponent);
}

void overwrite_end(MiEnvelope& envelope, std::span<const float> values)
{
    // The older values in front stay as they are, which is what makes the envelope longer than the
    // window.
    std::copy_backward(values.begin(), values.end(), envelope.end());
}

void drop_oldest(MiEnvelope& envelope)
{
    // The last kMiHop places keep stale copies until the next summary overwrites them.
    std::copy(envelope.begin() + kMiHop, envelope.end(), envelope.begin());
}

}  // namespace

void BandEnergyFeatures::reset(unsigned silent_rows)
{
    // Rows and envelopes have to be cleared together, or the next summary would join old envelope
    // values to new rows.
    history_.reset(silent_rows);
    bass_ = treble_ = {};
    low_ = mid_ = {};
}

void BandEnergyFeatures::add(const MiSpectrum& spectrum, const MiBandSplit& split)
{
    Row row{};
    // A silent frame skips the divisions by the total but is still pushed as a row of zeros, so
    // that time moves on evenly.
    if (spectrum.total != 0) {
        const float bass = spectrum.sum(1, split.bass_end);
        row[kLevel] = compress(spectrum.total, spectrum);
        row[kTotal] = spectrum.total;
        row[kBassShare] = bass / spectrum.total;
        row[kBassLevel] = compress(bass, spectrum);
        for (size_t band = 0; band < kMiWideBands; ++band) {
            row[kMagnitudes + band] = spectrum.sum(split.edges[band], split.edges[band + 1]);
            row[kShares + band] = row[kMagnitudes + band] / spectrum.total;
        }
    }
    history_.push(row);
}

float BandEnergyFeatures::mean_total() const
{
    const auto totals = history_.column(kTotal);
    const float mean = std::accumulate(totals.begin(), totals.end(), 0.0f) / kMiWindowFrames;
    // The floors keep the reciprocal in summarise_levels finite: the smallest mean, 1e-37, gives
    // about 6e35, which a float still holds.
    return mean == 0 ? 0x1p-32f : std::max(mean, 1e-37f);
}

void BandEnergyFeatures::summarise(MiMainVector& out, MiScratch& scratch)
{
    summarise_levels(out, scratch);
    summarise_beat(out, scratch);
    summarise_events(out, scratch);
}

void BandEnergyFeatures::summarise_levels(MiMainVector& out, MiScratch& scratch) const
{
    // Makes magnitudes independent of the playback level: a band whose magnitude equals the mean
    // total becomes 1/16. Shares are relative already and need no scaling.
    const float relative = 1 / (16 * mean_total());
    auto levels = history_.statistics();
    levels.scale(relative, kMagnitudes);
    feature::put(out, feature::kBandEnergies, levels);

    auto steps = history_.step_statistics<kMagnitudes>();
    steps.scale(relative);
    feature::put(out, feature::kBandSteps, steps);

    for (size_t band = 0; band < kMiWideBands; ++band) {
        // Each band fills its own run of bins, half as many as the window has frames, one run
        // after the other.
        float* bins = &out[feature::kModulation + band * kModulationBins];
        NUV_TVOX_PVT_mi_spectrum(history_.column(kMagnitudes + band), {bins, kModulationBins},
                                 scratch);
    }
}

void BandEnergyFeatures::summarise_beat(MiMainVector& out, MiScratch& scratch)
{
    const auto window_of = [this](size_t share) {
        // A share times the total restores the magnitude, so both envelopes follow loudness as
        // well as balance.
        return history_.series([share](const Row& row) { return row[share] * row[kTotal]; });
    };
    overwrite_end(bass_, window_of(kBassShare));
    overwrite_end(treble_, window_of(kShares + kTrebleBand));

    const auto periodicity = [&](size_t frames) {
        return NUV_TVOX_PVT_mi_periodicity(std::span(bass_).last(frames),
                                           std::span(treble_).last(frames), scratch);
    };
    // The three spans all end at the newest frame, so the envelopes may be shifted only after the
    // last of them is measured.
    feature::put(out, feature::kWindowPeriodicity, periodicity(kMiWindowFrames));
    feature::put(out, feature::kRecentPeriodicity, periodicity(kRecentFrames));
    feature::put(out, feature::kLongPeriodicity, periodicity(kMiEnvelopeFrames));
    drop_oldest(bass_);
    drop_oldest(treble_);
}

void BandEnergyFeatures::summarise_events(MiMainVector& out, MiScratch& scratch)
{
    const auto measure = [&](EventEnvelope& envelope, size_t first_band, size_t end_band) {
        // Only the newest hop is filled in, as the previous advance has already moved the older
        // values into place. Age 1 is the latest frame, in the last place of both the history and
        // the envelope.
        for (size_t age = 1; age <= kMiHop; ++age) {
            const Row& row = history_[kMiWindowFrames - age];
            const float* shares = &row[kShares];
            envelope.values[kMiEnvelopeFrames - age] =
                std::accumulate(shares + first_band, shares + end_band, 0.0f) * row[kTotal];
        }
        return NUV_TVOX_PVT_mi_envelope_events(envelope.values, envelope.lead, scratch);
    };
    // Wide bands 1 and 2 form the low envelope, 3 to 6 the mid one; the end index is excluded.
    feature::put(out, feature::kLowEvents, measure(low_, 1, 3));
    feature::put(out, feature::kMidEvents, measure(mid_, 3, 7));
    // Compares both envelopes over their full length, so it has to come before they advance.
    feature::put(out, feature::kEventPeriodicity,
                 NUV_TVOX_PVT_mi_periodicity(low_.values, mid_.values, scratch));
    low_.advance();
    mid_.advance();
}

// The end of this envelope serves as the lead-in of the next.
void BandEnergyFeatures::EventEnvelope::advance()
{
    const auto end = std::span(values).last<3>();
    // Holds the last value and the means of the last two neighbouring pairs: an envelope ending in
    // 2, 4, 8 leaves 8, 3 and 6.
    lead = {end[2], {0.5f * (end[0] + end[1]), 0.5f * (end[1] + end[2])}};
    drop_oldest(values);
}

}  // namespace nuv
