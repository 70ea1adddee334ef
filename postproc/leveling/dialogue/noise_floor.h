// Two estimates of the background behind the dialogue, per band. Each moves a floor that the caller
// keeps, so that one can take over from the other.
#pragma once

#include "postproc/base/band_average.h"
#include "postproc/leveling/dialogue/tuning.h"

namespace nuv {

inline constexpr float kLowestFloor = db_to_level(-90);

// Needs no knowledge of the content: the floor follows every dip at once and rises the more slowly
// the more the level fluctuates.
class AveragedFloor {
public:
    // Before the first update, and after every move in memory.
    void start(const AveragedFloorTuning& tuning);
    void update(BandVector& floor, const BandVector& levels, const AveragedFloorTuning& tuning);

private:
    std::array<BandValues, kMostMeanBlocks> level_history_{};
    std::array<BandValues, kMostSpreadBlocks> spread_history_{};
    nuv_tvox_band_average level_average_;
    nuv_tvox_band_average spread_average_;
};

// Minimum statistics, which hold still while the content analysis hears speech.
class MinimumFloor {
public:
    void update(BandVector& floor, const BandVector& levels, float speech,
                const MinimumFloorTuning& tuning);

private:
    static constexpr unsigned kWindows = 4;

    BandVector estimate() const;

    BandVector running_minimum_ = 1;
    std::array<BandVector, kWindows> minima_{};
    unsigned window_ = 0;
    unsigned window_position_ = 0;
    bool is_warm_ = false;  // every window has been filled
};

// The most boost that the background allows: less when it is loud and bright, which would hiss.
class BoostCap {
public:
    float update(const BandVector& floor, unsigned band_count);

private:
    // Of the floor in the upper bands, smoothed.
    float slope_ = 0;
    float top_level_ = kLowestFloor;
};

}  // namespace nuv
