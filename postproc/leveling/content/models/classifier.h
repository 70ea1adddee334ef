// Turns feature vectors into class scores.
#pragma once

#include "postproc/leveling/content/features/feature_vector.h"
#include "postproc/leveling/content/models/class_model.h"

namespace nuv {

// Confidences from 0 to 1, each from a model of its own; they need not add up to 1.
struct nuv_tvox_mi_scores {
    float speech = 0;
    float music = 0;
    float noise = 0;  // steady noise or ambience
    float effects = 0;
    float music_mode = 0;
    float binaural = 0;
    float reserved = 0;
};

// Raises the music score where music has been present for a while, also under speech.
struct MusicRefinement {
    float refine(const nuv_tvox_mi_scores& scores, const nuv_tvox_mi_class_model& music_present,
                 const MiMainVector& features);

    int count = 0;  // recent refinements, which fade the model in
    float mean = 0.5f;
};

struct nuv_tvox_mi_model_set {
    // Attaches the models of a rate family.
    void attach(RateFamily family, bool with_binaural);
    void reset();

    // Consumes the vectors that are ready, scaling them in place to what the models expect, and
    // renews the scores that depend on them.
    void classify(nuv_tvox_mi_feature_vectors& vectors, nuv_tvox_mi_scores& scores);

    const nuv_tvox_mi_class_model*& operator[](MiModel model)
    {
        return models[static_cast<size_t>(model)];
    }

    std::array<const nuv_tvox_mi_class_model*, kMiModels> models{};  // null: switched off
    bool main_enable = false;
    bool binaural_enable = false;
    unsigned period = 0;  // calls for which a main vector waits
    unsigned waited = 0;
    MusicRefinement refinement;

private:
    void classify_main(MiMainVector& features, nuv_tvox_mi_scores& scores);
    void classify_second_stage(MiMainVector& features, nuv_tvox_mi_scores& scores);
    void score(MiModel model, std::span<const float> features, float& result);
};

}  // namespace nuv
