/*
 * Runs the class models on finished feature vectors and refines the music score over time. A main
 * vector waits for some calls, then is scored by the four class models. A second stage uses those
 * scores for the music mode and lets the refinement raise the music score, and a gate on the mean
 * level fades the results last. The binaural vector takes a path of its own, without wait or gate.
 * The refinement's count and mean carry over from one main vector to the next.
 */
#include "postproc/leveling/content/models/classifier.h"

#include <algorithm>

#include "dsp/simd.h"
#include "postproc/base/follower.h"

namespace nuv {
namespace {

constexpr float kMainFeatureScale = 0.5f;
constexpr float kBinauralFeatureScale = 1.0f / 64;
constexpr float kUndecided = 0.5f;

// Below this mean level the scores fade out.
constexpr float kLevelThreshold = 0.003125f;

// From the float 0.99, so that the input's weight is a little short of 0.01 (0x3C23D700).
constexpr OnePole kRefinementMean = one_pole(0.99f);
constexpr float kPersistenceSlope = -0.575f;  // 99 % at a mean of 1
constexpr int kFadeInRefinements = 256;
// The leads over which the refinement fades out, an eighth wide each.
constexpr float kFadeWidth = 0.125f;
constexpr float kMusicLeadFadeStart = 0.2875f;
constexpr float kMusicLeadFadeEnd = 0.4125f;
constexpr float kSureMusic = 0.95f;
constexpr float kSurePresence = 0.9f;

// From `from` at share 0 to `to` at share 1.
float blend(float from, float to, float share)
{
    return to * share + from * (1 - share);
}

// The model is not asked where the first stage is sure of music.
float music_presence(const nuv_tvox_mi_scores& scores, const nuv_tvox_mi_class_model& model,
                     const MiMainVector& features)
{
    const float lead = scores.music - scores.speech;
    if (scores.music >= kSureMusic || lead >= kMusicLeadFadeEnd) return kUndecided;
    const float presence = mi_evaluate(model, features);
    if (lead <= kMusicLeadFadeStart) return presence;
    // A lead of 0.35 is halfway and gives the mean of the model's answer and 0.5. At 0.4125 the
    // fade arrives at the 0.5 returned above, so there is no step.
    return blend(presence, kUndecided, (lead - kMusicLeadFadeStart) / kFadeWidth);
}

float level_gate(float mean_level)
{
    // A mean level of 0.0015625 gives 0.5; from 0.003125 on the scores pass in full.
    return simd::clamp(mean_level * (1 / kLevelThreshold), 0, 1);
}

}  // namespace

float MusicRefinement::refine(const nuv_tvox_mi_scores& scores,
                              const nuv_tvox_mi_class_model& music_present,
                              const MiMainVector& features)
{
    const float music = scores.music;
    const float programme = std::max(scores.speech, music);
    const float other = std::max(scores.noise, scores.effects);
    // Noise or effects lead by an eighth or more: music passes unraised, and the count runs back,
    // so the model has to fade in again afterwards.
    if (other - kFadeWidth >= programme) {
        count = std::max(count - 1, 0);
        mean = kRefinementMean.step(mean, music);
        return music;
    }

    float presence = music_presence(scores, music_present, features);
    const float raised = music + (1 - music) * presence;
    // Music 0.4 with presence 0.5 gives raised 0.7 and trust 0.6, so the mean moves towards 0.58.
    const float trust = presence >= kSurePresence ? 1 : std::min(2 * (raised - music), 1.0f);
    mean = kRefinementMean.step(mean, blend(music, raised, trust));
    // This is 0.5 at a mean of 0.5 and about 1 % at a mean of 0.
    const float persistence = mi_logistic((mean - kUndecided) * kPersistenceSlope);

    count = std::min(count + 1, kFadeInRefinements);
    // Faded only now, since raised and trust above need the full presence. A count of 64 leaves a
    // quarter of it.
    presence *= static_cast<float>(count) / kFadeInRefinements;
    const float share = blend(persistence, persistence + (1 - persistence) * presence, trust);
    const float refined = blend(music, raised, share);
    // At a deficit of an eighth this gives plain music, which joins up with the early return
    // above.
    return programme < other ? blend(refined, music, (other - programme) / kFadeWidth) : refined;
}

void nuv_tvox_mi_model_set::attach(RateFamily family, bool with_binaural)
{
    for (size_t model = 0; model < kMiModels; ++model) {
        models[model] = &kMiClassModels[model][static_cast<size_t>(family)];
    }
    if (!with_binaural) (*this)[MiModel::binaural] = nullptr;
}

void nuv_tvox_mi_model_set::reset()
{
    waited = 0;
    refinement = {};
}

void nuv_tvox_mi_model_set::classify(nuv_tvox_mi_feature_vectors& vectors,
                                     nuv_tvox_mi_scores& scores)
{
    // The count moves only on calls that find a ready vector: with period 2 the third such call
    // classifies, with period 0 the first.
    if (main_enable && vectors.main_ready && waited++ == period) {
        classify_main(vectors.main, scores);
        // Classifying may scale the vector in place, so it must not be used again before it is
        // refilled.
        vectors.main_ready = false;
        waited = 0;
    }
    if (binaural_enable && vectors.binaural_ready) {
        for (float& value : vectors.binaural) value *= kBinauralFeatureScale;
        score(MiModel::binaural, vectors.binaural, scores.binaural);
        vectors.binaural_ready = false;
    }
}

void nuv_tvox_mi_model_set::classify_main(MiMainVector& features, nuv_tvox_mi_scores& scores)
{
    // Read before the loop below alters the features.
    const float gate = level_gate(features[feature::kMeanLevel]);
    const bool has_all_classes = (*this)[MiModel::speech] && (*this)[MiModel::music] &&
                                 (*this)[MiModel::effects] && (*this)[MiModel::noise];
    if (has_all_classes) {
        for (const feature::Range& range : feature::kExtracted) {
            for (size_t i = range.first; i < range.end; ++i) features[i] *= kMainFeatureScale;
        }
    }

    score(MiModel::speech, features, scores.speech);
    score(MiModel::music, features, scores.music);
    score(MiModel::effects, features, scores.effects);
    score(MiModel::noise, features, scores.noise);
    if (has_all_classes) classify_second_stage(features, scores);

    for (float* gated :
         {&scores.speech, &scores.music, &scores.noise, &scores.effects, &scores.music_mode}) {
        *gated *= gate;
    }
}

void nuv_tvox_mi_model_set::classify_second_stage(MiMainVector& features,
                                                  nuv_tvox_mi_scores& scores)
{
    // Runs before the refinement, so the mode model sees the first-stage music score. If noise or
    // effects are level or ahead, the model is not asked and the mode stays undecided.
    if (const nuv_tvox_mi_class_model* model = (*this)[MiModel::music_mode]) {
        scores.music_mode = kUndecided;
        if (std::max(scores.noise, scores.effects) < std::max(scores.speech, scores.music)) {
            float* place = &features[feature::kClassScores];
            // The places take the order speech, music, effects, noise, which is not that of the
            // members of the scores.
            for (const float value : {scores.speech, scores.music, scores.effects, scores.noise}) {
                *place++ = value * kMainFeatureScale;
            }
            scores.music_mode = mi_evaluate(*model, features);
        }
    }
    if (const nuv_tvox_mi_class_model* model = (*this)[MiModel::music_present]) {
        scores.music = refinement.refine(scores, *model, features);
    }
}

void nuv_tvox_mi_model_set::score(MiModel model, std::span<const float> features, float& result)
{
    if (const nuv_tvox_mi_class_model* table = (*this)[model]) {
        result = mi_evaluate(*table, features);
    }
}

}  // namespace nuv
