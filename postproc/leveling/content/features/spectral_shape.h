// Features of the fine shape of the spectrum: slopes, contrasts, flux and what its peaks leave.
#pragma once

#include "postproc/leveling/content/features/band_split.h"
#include "postproc/leveling/content/features/feature_vector.h"
#include "postproc/leveling/content/features/frame.h"

namespace nuv {

class SpectralShapeFeatures {
public:
    void reset(unsigned silent_rows);
    void add(const MiSpectrum& spectrum, const MiBandSplit& split);
    // `mean_total` is the total magnitude of the window's average frame.
    void summarise(MiMainVector& out, float mean_total) const;

private:
    float flux_since_last(const MiSpectrum& spectrum) const;
    void summarise_residues(MiMainVector& out, float mean_total) const;

    MiHistory<kMiWideBands> slopes_;
    MiHistory<kMiWideBands> contrasts_;
    MiHistory<1> flux_;
    // The total without its strongest peak, without its two strongest, and the second peak.
    MiHistory<3> residues_;
    MiBands last_magnitudes_{};
    float last_total_ = 0;
};

}  // namespace nuv
