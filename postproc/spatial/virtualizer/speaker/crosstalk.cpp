// The crosstalk stage of filter_set.h.
#include <algorithm>
#include <cmath>

#include "postproc/spatial/virtualizer/speaker/filter_set.h"

namespace nuv {
namespace {

// Keeps the gain defined in silence, where the energies are 0: 1e-16 over 1e-16 gives a gain of 1.
constexpr float kSilentEnergy = 1e-16f;

// Sums both channels over each band, then moves the running value by one smoothing step. All three
// energies go through here once per slot, so they lag equally and stay comparable.
void follow_energies(PerBand<float>& smoothed, const nuv_tvox_virtualizer_filter_set& set,
                     const RateConfig& rate, const tqs_cplx* left, const tqs_cplx* right)
{
    for (unsigned band = 0; band < set.filters->band_count; ++band) {
        double energy = 0;
        for (unsigned bin = rate.band_start(band); bin < rate.band_edges[band]; ++bin) {
            energy += tqs::power(left[bin]) + tqs::power(right[bin]);
        }
        smoothed[band] = set.smoothing.step(smoothed[band], static_cast<float>(energy));
    }
}

void cancel_in_slot(nuv_tvox_virtualizer_filter_set& set, const RateConfig& rate,
                    unsigned start_bin, tqs_cplx* left, tqs_cplx* right)
{
    const CrosstalkFilters& filters = *set.filters;
    CrosstalkEnergies& energies = set.energies;
    const unsigned bins = rate.band_start(filters.band_count);

    // Has to come before the matrix, which overwrites the channels in place.
    follow_energies(energies.input, set, rate, left, right);
    apply_pair_matrix(filters.canceller, left, right, start_bin, bins);
    follow_energies(energies.at_speakers, set, rate, left, right);

    // The listening matrix only predicts what reaches the ears, so it works on a copy. It starts
    // at bin 0, as the bins that the canceller skips are heard too.
    PerEar<SlotVector> heard;
    std::copy_n(left, bins, heard[0].data());
    std::copy_n(right, bins, heard[1].data());
    apply_pair_matrix(filters.listening, heard[0].data(), heard[1].data(), 0, bins);
    follow_energies(energies.at_ears, set, rate, heard[0].data(), heard[1].data());

    for (unsigned band = 0; band < filters.band_count; ++band) {
        // With energies of 1 at the input, 3 at the speakers and 1 at the ears, the gain is sqrt(2
        // / 4), about 0.71. That leaves 1.5 and 0.5, whose mean is the input's 1.
        const float gain =
            std::sqrt((2 * energies.input[band] + kSilentEnergy) /
                      (energies.at_speakers[band] + energies.at_ears[band] + kSilentEnergy));
        for (unsigned bin = rate.band_start(band); bin < rate.band_edges[band]; ++bin) {
            left[bin] *= gain;
            right[bin] *= gain;
        }
    }
}

}  // namespace

// The set must have been selected before, since its filters are null until then. Slots go in order
// because the energies carry over from one to the next.
void cancel_crosstalk(nuv_tvox_virtualizer_filter_set& set, const RateConfig& rate,
                      unsigned start_bin, const nuv_tvox_band_buffer& bands)
{
    for (unsigned slot = 0; slot < kSlotsPerBlock; ++slot) {
        cancel_in_slot(set, rate, start_bin, bands.slot(kLeft, slot), bands.slot(kRight, slot));
    }
}

}  // namespace nuv
