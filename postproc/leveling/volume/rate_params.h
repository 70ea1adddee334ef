// The volume block's constants that depend on the sample rate. Times are in blocks; a coefficient
// named `keep` or `decay` is the share of a state that one block leaves.
#pragma once

#include "postproc/base/rate_config.h"
#include "postproc/leveling/volume/band_smoothers.h"

namespace nuv {

struct OnsetParams {
    float flux_threshold;  // a drop of the band levels, summed, that counts as a new programme
    float adaptation_keep;
    int32_t silence_length;
};

struct SpectrumParams {
    float skew_keep;
    float peak_decay;
    // Between these, the change of the band activities goes from no event to a full one.
    float flux_low;
    float flux_high;
};

struct ProgrammeParams {
    float emission_step;  // the histogram takes an entry whenever these add up to 0.5
    // Exponents of two.
    float release_exponent;
    float attack_exponent;
    uint32_t hold_length;
    float hold_decay;
    float confidence_keep;
};

struct LevelerParams {
    nuv_tvox_leveler_time_coefs time_coefs;  // without a DRC profile
    float block_seconds;
    uint32_t long_quiet_length;
    float target_step;  // the most that the target level moves
    float time_scale;   // turns the times of a DRC profile into coefficients
};

struct IeqParams {
    BandValues spectrum_rise_keep;
    float spectrum_fall_keep;
    BandValues gain_keep;
};

struct nuv_tvox_volume_rate_params {
    unsigned band_count;
    BandValues level_offsets;
    OnsetParams onset;
    SpectrumParams spectrum;
    BandFollowers fast_followers;
    BandFollowers slow_followers;
    BandFollowers modeler_followers;
    SpreadingFilter spreading;
    ProgrammeParams programme;
    LevelerParams leveler;
    IeqParams ieq;
};

const nuv_tvox_volume_rate_params& volume_rate_params(const RateConfig& rate);

}  // namespace nuv
