// The intelligent equalizer: it steers the long-term spectrum of the programme to a target shape.
#pragma once

#include "postproc/leveling/volume/analysis.h"

namespace nuv {

// A spectrum of linear loudness, divided by its total. The total is 0 when there is no shape.
struct nuv_tvox_ieq_target {
    BandVector weights;
    float total = 0;
};

// From gains in 1/16 dB.
nuv_tvox_ieq_target make_ieq_target(const PerBand<int32_t>& gains, unsigned band_count);

struct nuv_tvox_volume_ieq_state {
    BandVector spectrum;  // linear loudness
    BandVector gains;     // loudness scale, before the content analysis weighs them
};

struct IeqInput {
    const nuv_tvox_ieq_target& target;
    bool is_new_target;
    // The specific loudness behind the leveler: of this block, and in the long term.
    BandVector loudness;
    BandVector slow_loudness;
};

void follow_spectrum(nuv_tvox_volume_ieq_state& state, const nuv_tvox_volume_rate_params& params,
                     const VolumeAnalysis& analysis, const IeqInput& input);

// On the loudness scale, for an amount of 0 to 1. `weight`, 0 to 1, is how much the content
// analysis wants of the equalizer now. It scales the gains as they are applied: the gains
// themselves move only as the spectrum moves, so a weight inside them would reach them only when
// the next programme starts.
BandVector ieq_gains(const nuv_tvox_volume_ieq_state& state,
                     const nuv_tvox_volume_rate_params& params, float amount, float weight);

}  // namespace nuv
