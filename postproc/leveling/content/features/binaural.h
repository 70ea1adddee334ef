// Features of the relation between two channels, which tell a binaural signal from plain stereo.
#pragma once

#include "postproc/base/rate_config.h"
#include "postproc/leveling/content/features/feature_vector.h"
#include "postproc/leveling/content/features/frame.h"

namespace nuv {

inline constexpr unsigned kMiBinauralFrames = 48;

// The row of one frame: histograms over the bands.
namespace binaural_row {

inline constexpr size_t kBins = 11;
inline constexpr int kMaxDelayBin = 15;

// Each of these three holds two histograms, for a lower and a higher group of bands.
inline constexpr size_t kPhase = 0;
inline constexpr size_t kLevelDifference = 22;
inline constexpr size_t kCoherence = 44;
// The middle bin of the time differences; positive ones mean that the left channel leads.
inline constexpr size_t kZeroDelay = 81;
inline constexpr size_t kRelativeCoherence = 97;
inline constexpr size_t kWidth = 100;

}  // namespace binaural_row

using MiBinauralRow = MiRow<binaural_row::kWidth>;
using MiBinauralHistory = MiHistory<binaural_row::kWidth, kMiBinauralFrames>;

MiBinauralRow mi_binaural_row(const MiSpectrum& spectrum, const nuv_tvox_mi_capture& capture,
                              RateFamily family);

void summarise_binaural(const MiBinauralHistory& history, MiBinauralVector& out);

}  // namespace nuv
