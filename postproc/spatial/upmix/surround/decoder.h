// The surround decoder upmixes channel pairs. In each band it pans the direct sound between the two
// speakers nearest to its direction, and spreads the ambience over all of them.
#pragma once

#include "postproc/spatial/upmix/surround/config.h"
#include "postproc/spatial/upmix/surround/decorrelator.h"
#include "postproc/spatial/upmix/surround/steering.h"

namespace nuv {

// What one stage of a configuration remembers.
struct nuv_tvox_sd_state {
    PerBand<BandTracker> bands{};
    AmbienceDecorrelator decorrelator;
};

// Must be reset before it is used with another configuration.
struct nuv_tvox_sd_handle {
    std::array<nuv_tvox_sd_state, kMaxSurroundStages> stages{};
    bool full_ambience = false;

    void reset();
};

struct SurroundOptions {
    bool full_ambience = true;  // with decorrelated signals; a change resets the decoder
    bool centre_spreading = false;
    bool attenuate_ambience = false;
};

size_t surround_decoder_scratch_size();

// One block, in place. The buffer must have room for the configuration's output channels.
void NUV_TVOX_PVT_surround_decoder_process(nuv_tvox_sd_handle& handle, nuv_tvox_band_buffer& bands,
                                           const nuv_tvox_sd_config& config, const BandEdges& edges,
                                           const nuv_tvox_sd_tuning& tuning,
                                           SurroundOptions options, zep::Carver scratch);

}  // namespace nuv
