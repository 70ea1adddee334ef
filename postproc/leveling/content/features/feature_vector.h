// The two vectors that the class models read, and where each feature stands in them. The models
// are trained on this layout: any change to a feature needs new tables (docs/content-analysis.md).
#pragma once

#include <algorithm>
#include <span>

#include "postproc/leveling/content/features/history.h"

namespace nuv {

using MiMainVector = std::array<float, 484>;
// The means of the binaural row, then its deviations.
using MiBinauralVector = std::array<float, 200>;

struct nuv_tvox_mi_feature_vectors {
    bool main_ready = false;
    bool binaural_ready = false;
    MiMainVector main{};
    MiBinauralVector binaural{};
};

namespace feature {

// Where the three statistics of a history's columns start.
struct Places {
    size_t mean;
    size_t deviation;
    size_t short_deviation;
};

struct Range {
    size_t first;
    size_t end;
};

inline constexpr size_t kMeanLevel = 0;
inline constexpr Places kBandEnergies{kMeanLevel, 20, 193};
inline constexpr Places kBandSteps{40, 47, 186};
inline constexpr size_t kWindowPeriodicity = 54;
inline constexpr size_t kModulation = 58;
inline constexpr size_t kRecentPeriodicity = 213;
inline constexpr Places kSlopes{217, 225, 233};
inline constexpr Places kContrasts{241, 249, 257};
inline constexpr Places kPeakResidues{265, 268, 275};
inline constexpr size_t kPeakResidueMaxima = 271;
inline constexpr size_t kPeakResidueCrests = 273;
inline constexpr Places kCepstrum{278, 286, 308};
inline constexpr Places kCepstrumSteps{294, 301, 316};
inline constexpr Places kCepstralChange{323, 324, 325};
inline constexpr Places kFlux{326, 327, 328};
inline constexpr Places kCepstrumDeltas{372, 388, 404};
inline constexpr size_t kClassScores = 420;  // filled in by the classifier, for its second stage
inline constexpr size_t kLongPeriodicity = 456;
inline constexpr size_t kLowEvents = 460;
inline constexpr size_t kEventPeriodicity = 470;
inline constexpr size_t kMidEvents = 474;

// All that the extractor writes.
inline constexpr std::array<Range, 3> kExtracted{{{0, 329}, {372, 420}, {456, 484}}};

inline void put(std::span<float> vector, size_t place, std::span<const float> values)
{
    std::copy(values.begin(), values.end(), &vector[place]);
}

template <size_t Width>
void put(MiMainVector& vector, const Places& places, const WindowStatistics<Width>& statistics)
{
    put(vector, places.mean, statistics.mean);
    put(vector, places.deviation, statistics.deviation);
    put(vector, places.short_deviation, statistics.short_deviation);
}

}  // namespace feature
}  // namespace nuv
