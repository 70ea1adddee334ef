// Turns analysis frames into a row of every history, and every second frame the histories into
// feature vectors.
#pragma once

#include "postproc/leveling/content/features/band_energy.h"
#include "postproc/leveling/content/features/binaural.h"
#include "postproc/leveling/content/features/cepstrum.h"
#include "postproc/leveling/content/features/spectral_shape.h"

namespace nuv {

struct nuv_tvox_mi_extractor {
    RateFamily family = RateFamily::k48000;
    bool main_enable = false;
    bool binaural_enable = false;
    unsigned skip_period = 0;  // frames dropped before each one that is analysed

    unsigned skipped = 0;
    // The rows in each window. A vector is due when its window is full.
    unsigned main_frames = 0;
    unsigned binaural_frames = 0;

    BandEnergyFeatures energy;
    SpectralShapeFeatures shape;
    nuv_tvox_mi_feature_history cepstra;
    MiBinauralHistory* binaural = nullptr;  // null without binaural analysis

    nuv_tvox_mi_feature_vectors vectors;
};

// Takes the frame, if there is one, and flags each vector that it completes.
void NUV_TVOX_PVT_mi_features(nuv_tvox_mi_extractor& extractor, nuv_tvox_mi_frame_slot& frame_slot,
                              MiScratch& scratch);

// Restarts the main histories, the binaural one or both. The first vector then comes after
// kMiWindowFrames - `silent_rows` frames.
void NUV_TVOX_PVT_mi_reset(nuv_tvox_mi_extractor& extractor, unsigned silent_rows, bool main,
                           bool binaural);

}  // namespace nuv
