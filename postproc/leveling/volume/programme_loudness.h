// The long-term loudness of the programme. It moves only during events, and the faster the less
// its present value is borne out by the recent past.
#pragma once

#include "postproc/base/params.h"
#include "postproc/leveling/volume/analysis.h"
#include "postproc/leveling/volume/loudness_histogram.h"

namespace nuv {

struct nuv_tvox_volume_loudness_state {
    // Starts from the reference, so that a new programme starts without gain.
    PerVolumeGroup<Loudness> programme =
        filled<PerVolumeGroup<Loudness>>({0.44002658f, kReferenceLoudness});
    // The same, but it starts from the programme's first blocks.
    PerVolumeGroup<Loudness> slow;

    // A rise that goes on without events is followed more and more all the same.
    uint32_t rising_blocks = 0;
    float event_reliance = kAlmostOne;

    LoudnessHistogram histogram;
    float confidence = 0;
};

void follow_programme(nuv_tvox_volume_loudness_state& state, const VolumeAnalysis& analysis,
                      const ProgrammeParams& params);

}  // namespace nuv
