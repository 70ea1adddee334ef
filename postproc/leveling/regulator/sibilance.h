// Finds the blocks in which a hiss of the high bands rises out of an otherwise dull programme.
#pragma once

#include "postproc/leveling/regulator/config.h"

namespace nuv {

class SibilanceDetector {
public:
    void update(const nuv_tvox_regulator_config& config, const BandValues& levels);

    // 1 in a sibilant block, then decaying to 0.
    float value() const { return value_; }

private:
    // Bounds on the share of the high bands in the whole, as a level.
    static constexpr float kDullShare = db_to_level(-8);
    static constexpr float kBrightShare = db_to_level(-5);

    void update_references(const SibilanceConfig& config, const BandValues& levels);
    void track_valley(const SibilanceConfig& config, float high_share);

    BandValues previous_{};
    BandValues before_previous_{};
    float smoothed_total_ = kSilenceLevel;

    bool in_shaped_onset_ = false;
    // The share that counts as sibilant after a deep valley, and after a shallow one.
    float deep_reference_ = kDullShare;
    float shallow_reference_ = kBrightShare;

    bool is_bright_ = false;
    float lowest_share_ = kDullShare;  // of the last dull stretch
    float valley_ = kDullShare;

    float value_ = 0;
};

}  // namespace nuv
