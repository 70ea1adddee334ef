// Features of the spectral envelope: eight mel-cepstral coefficients and how they change.
#pragma once

#include "postproc/base/rate_config.h"
#include "postproc/leveling/content/features/feature_vector.h"
#include "postproc/leveling/content/features/frame.h"

namespace nuv {

inline constexpr size_t kMiCepstralValues = 8;
using MiCepstrum = MiRow<kMiCepstralValues>;

// Coefficients 1 to 8, each within -1..1.
MiCepstrum mi_cepstrum(const MiSpectrum& spectrum, RateFamily family);

struct nuv_tvox_mi_feature_history {
    void reset(unsigned silent_rows);
    void add(const MiCepstrum& cepstrum);

    MiHistory<kMiCepstralValues> cepstra;
    MiHistory<2 * kMiCepstralValues> deltas;  // first differences in time, then second ones
    MiHistory<1> change;                      // the first differences as one relative distance
};

struct nuv_tvox_mi_stats {
    WindowStatistics<kMiCepstralValues> values;
    WindowStatistics<kMiCepstralValues - 1> steps;  // from each coefficient to the next
};
using nuv_tvox_mi_delta_stats = WindowStatistics<2 * kMiCepstralValues>;

void NUV_TVOX_PVT_mi_feature_stats(const nuv_tvox_mi_feature_history& history,
                                   nuv_tvox_mi_stats& stats, nuv_tvox_mi_delta_stats& delta_stats);

void summarise_cepstra(const nuv_tvox_mi_feature_history& history, MiMainVector& out);

}  // namespace nuv
