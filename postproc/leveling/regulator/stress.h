// Judges how well the programme would mask a loudspeaker's distortion. Where it masks it, the
// regulator is relieved and leaves its thresholds at their tuned height.
#pragma once

#include "postproc/leveling/regulator/config.h"

namespace nuv {

// The measure of how bright the spectrum is: its centroid, as a share of half the base rate.
struct BalanceScale {
    float mean_weight = 0;
    BandValues band_weights{};
    float bright = 0;       // above this the spectrum counts as bright
    float brightening = 0;  // and by this much above its recent past, as a bright onset
};

BalanceScale balance_scale(const RateConfig& rate);

struct StressInput {
    const BandValues& levels;
    float previous_reduction;  // the regulator's deepest in the lower mid bands, as a gain
    float distortion_slope;    // by how much distortion products fall from band to band
    bool frozen;               // take the levels unsmoothed, and allow little relief
};

class StressDetector {
public:
    void update(const nuv_tvox_regulator_config& config, const BalanceScale& scale,
                const StressInput& input);

    // Per band, from 0 (fully stressed) to 1.
    const BandValues& relief() const { return relief_; }

private:
    // What the low and the high bands lie above their envelopes.
    struct Excess {
        float low;
        float high;
    };

    void follow_levels(const nuv_tvox_regulator_config& config, const StressInput& input);
    Excess follow_envelopes(const nuv_tvox_regulator_config& config);
    float masking(const nuv_tvox_regulator_config& config, float distortion_slope) const;
    float follow_balance(const nuv_tvox_regulator_config& config, const BalanceScale& scale);
    float next_factor(const StressConfig& config, float target, bool is_strong_onset,
                      bool is_bright_onset);
    float cautious_factor() const;

    BandValues levels_ = uniform_bands(kSilenceLevel);
    PerBand<bool> rising_{};
    float low_envelope_ = kSilenceLevel;
    float high_envelope_ = kSilenceLevel;
    float smoothed_balance_ = 0;
    unsigned strong_onset_hold_ = 0;
    unsigned bright_onset_hold_ = 0;
    float factor_ = 0;  // the broadband relief
    BandValues relief_{};
};

}  // namespace nuv
