// From band data to class scores: frames, features and models, driven slot by slot.
#pragma once

#include "postproc/base/mi_config.h"
#include "postproc/leveling/content/features/extractor.h"
#include "postproc/leveling/content/models/classifier.h"

namespace nuv {

// What only an analyzer with binaural analysis holds.
struct MiBinauralMemory {
    nuv_tvox_mi_capture capture;
    MiBinauralHistory history;
};

struct nuv_tvox_mi_frame_context {
    nuv_tvox_mi_accumulator accumulator;
    nuv_tvox_mi_frame_slot frame_slot;
    nuv_tvox_mi_extractor extractor;
    nuv_tvox_mi_model_set models;
    nuv_tvox_mi_scores scores;  // of the latest feature vectors
};

struct nuv_tvox_mi_analyzer {
    // `binaural` is null unless the configuration enables that analysis. Both analyses start off.
    void init(const nuv_tvox_mi_config& configuration, MiBinauralMemory* binaural);
    // An analysis that is off keeps its histories and its scores.
    void enable(bool main, bool binaural);

    nuv_tvox_mi_config config;
    nuv_tvox_mi_frame_context context;
};

// Analyses one slot. The scores change once in 32 slots.
void NUV_TVOX_PVT_mi_frame_features(nuv_tvox_mi_frame_context& context, const MiSlotView& view,
                                    nuv_tvox_mi_scores& scores, MiScratch& scratch);

enum class MiResult : uint32_t { ok = 0, missing_argument = 17 };

// Analyses the first three channels of a block and returns the scores after its last slot. A null
// `input` has no slots.
MiResult NUV_TVOX_PVT_mi_analyze(nuv_tvox_mi_analyzer* analyzer, const nuv_tvox_band_buffer* input,
                                 nuv_tvox_mi_scores* scores, MiScratch* scratch);

// Forgets the scores, and the signal in the main analysis, the binaural one or both.
void NUV_TVOX_PVT_mi_init_reset(nuv_tvox_mi_frame_context& context,
                                const nuv_tvox_mi_config& config, bool main, bool binaural);

}  // namespace nuv
