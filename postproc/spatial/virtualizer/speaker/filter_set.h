// The fixed filters of the advanced speaker virtualizer, by sample rate and loudspeaker angle, and
// the stage that uses them to cancel the crosstalk of the front pair.
#pragma once

#include "postproc/base/follower.h"
#include "postproc/base/rate_config.h"
#include "postproc/spatial/virtualizer/speaker/pair_matrix.h"

namespace nuv {

// Computed from the head model. Our own design.
struct CrosstalkFilters {
    uint32_t band_count;  // the analysis bands that the matrices cover
    PairMatrix canceller;
    PairMatrix listening;  // from the loudspeakers to the ears, at unit power
};

// Smoothed, per analysis band.
struct CrosstalkEnergies {
    PerBand<float> input{};
    PerBand<float> at_speakers{};
    PerBand<float> at_ears{};
};

struct nuv_tvox_virtualizer_filter_set {
    // What the set was selected for; no rate is 0.
    uint32_t front_angle = 0;
    uint32_t base_rate = 0;

    const CrosstalkFilters* filters = nullptr;
    const SlotVector* gains = nullptr;  // real; the equalisation ahead of the renderer
    float centre_share = 1;             // of the centre channel, which goes around the renderer
    OnePole smoothing{};                // per slot
    CrosstalkEnergies energies;
};

// Takes the tabulated angle nearest to `front_angle`.
void NUV_TVOX_PVT_virtualizer_filter_set_select(nuv_tvox_virtualizer_filter_set& set,
                                                const RateConfig& rate, uint32_t front_angle);

// Cancels from `start_bin` upwards, and levels each band so that the mean of its energy at the
// loudspeakers and at the ears is that of the input.
void cancel_crosstalk(nuv_tvox_virtualizer_filter_set& set, const RateConfig& rate,
                      unsigned start_bin, const nuv_tvox_band_buffer& bands);

}  // namespace nuv
