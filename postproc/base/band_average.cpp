/*
 * Keeps a mean per band without summing the window again: each block's weighted values go into a
 * running mean, and those of the row it replaces in the ring come off.
 */
#include "postproc/base/band_average.h"

#include "common/ring_position.h"

namespace nuv {

const BandValues& NUV_TVOX_PVT_band_energy_average(nuv_tvox_band_average& average,
                                                   const BandValues& input)
{
    const double weight = average.weight;
    BandValues& oldest = average.history[average.position];
    for (unsigned band = 0; band < kMaxAnalysisBands; ++band) {
        const double added = weight * double{input[band]};
        average.running_means[band] += added - weight * double{oldest[band]};
        average.lap_sums[band] += added;
    }
    oldest = input;

    // Once per lap the exact sum takes over, so that rounding errors cannot pile up.
    average.position =
        zep::ring_next(average.position, static_cast<unsigned>(average.history.size()));
    if (average.position == 0) {
        // With the position back at 0, lap_sums covers each row now in the history, so it is the
        // window's mean without the residue of subtractions.
        average.running_means = average.lap_sums;
        average.lap_sums = {};
    }
    for (unsigned band = 0; band < kMaxAnalysisBands; ++band) {
        average.means[band] = static_cast<float>(average.running_means[band]);
    }
    return average.means;
}

}  // namespace nuv
