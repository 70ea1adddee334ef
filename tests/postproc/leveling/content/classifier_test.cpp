// The evaluation of a model, and how the scores are put together.
#include "postproc/leveling/content/models/classifier.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>

namespace {

using namespace nuv;
using Model = nuv_tvox_mi_class_model;

double sigmoid(double log_odds)
{
    return 1 / (1 + std::exp(-log_odds));
}

TEST(MiModel, IsALogisticOfSoftThresholds)
{
    // The fourth term lies beyond the count.
    Model model{
        3,
        -0.55f,
        0,
        {{{0, 11, 0.1f, 1.5f, 0.2f}, {2, 4, -0.002f, 0.7f, 0}, {1, 0, 1, 6, 0}, {0, 11, 1, 9, 0}}}};
    for (const float bias : {-0.242888f, 0.54312f}) {
        model.bias = bias;
        for (float x = -0.5f; x < 0.5f; x += 0.01f) {
            // A term with clip exponent 0 multiplies its input by 2^17 = 131072. The second
            // feature is made tiny so that its term still passes through the linear range instead
            // of sitting at a clip limit throughout.
            const std::array<float, 3> features{x, x * 2e-5f, x};
            double sum = 0;
            for (size_t i = 0; i < 3; ++i) {
                const MiModelTerm& t = model.terms[i];
                sum += t.weight *
                       std::clamp(std::ldexp(t.scale * (double{features[t.feature]} - t.offset),
                                             17 - t.clip_exponent),
                                  -1.0, 1.0);
            }
            EXPECT_NEAR(mi_evaluate(model, features),
                        sigmoid(4 * 0.55 * sum - bias / (bias > 0 ? 4 : 8)), 1e-5)
                << x;
        }
    }
    // The function falls as its argument rises: near 0 at 1 and near 1 at -1.
    EXPECT_NEAR(mi_logistic(1), 9.0e-7, 1e-8);
    EXPECT_NEAR(mi_logistic(-1), 1 - 2.2e-7, 1e-7);
}

TEST(MiModel, TablesReadOnlyFeaturesThatExist)
{
    for (size_t index = 0; index < kMiModels; ++index) {
        for (const Model& model : kMiClassModels[index]) {
            EXPECT_EQ(model.count, kMiModelTerms);
            EXPECT_TRUE(model.slope >= -0.5647f && model.slope <= -0.5093f);
            EXPECT_TRUE(std::all_of(model.terms.begin(), model.terms.end(),
                                    [&](const MiModelTerm& term) {
                                        const size_t f = term.feature;
                                        // A feature index outside these ranges would read an entry
                                        // that the model's input does not provide. The binaural
                                        // model has 200 features of its own; the others share a
                                        // vector with gaps at 329 to 371 and 420 to 455.
                                        const bool exists = MiModel{index} == MiModel::binaural
                                                                ? f < 200
                                                                : f < 329 ||
                                                                      (f >= 372 && f < 420) ||
                                                                      (f >= 456 && f < 484);
                                        return exists && term.clip_exponent <= kMiWidestClip;
                                    }))
                << index;
        }
    }
}

// Models that each give a fixed score.
struct FixedModels {
    // In the order of MiModel.
    explicit FixedModels(const std::array<double, kMiModels>& wanted)
    {
        for (size_t i = 0; i < kMiModels; ++i) {
            // With no terms, the bias alone decides the score. A wanted score of 0.8 gives 8 *
            // ln(0.25) = -11.09.
            tables[i] = {0, -0.5f, static_cast<float>(8 * std::log(1 / wanted[i] - 1)), {}};
            // The set points into this object's own tables. A copy would still point at the tables
            // of the original, so the fixture should be used where it was built.
            set.models[i] = &tables[i];
        }
        set.main_enable = true;
    }

    nuv_tvox_mi_scores classify(float level = 0.1f)
    {
        // Set again before every call, because classifying halves this entry, as the first test
        // below checks.
        vectors.main[0] = level;
        vectors.main_ready = true;
        set.classify(vectors, scores);
        return scores;
    }

    std::array<Model, kMiModels> tables;
    nuv_tvox_mi_model_set set;
    nuv_tvox_mi_feature_vectors vectors;
    nuv_tvox_mi_scores scores;
};

TEST(MiClassifier, FadesTheScoresOutAtLowLevels)
{
    FixedModels models({0.8, 0.4, 0.3, 0.2, 0.9, 0.5, 0.5});
    // Without this model the music score is not refined, so the test sees the effect of the level
    // alone.
    models.set[MiModel::music_present] = nullptr;
    // The gate opens in proportion to the level and is full from 0.003125 on, so a quarter of that
    // gives 0.25 and silence gives 0.
    for (const auto& [level, gate] : {std::pair{0.004f, 1.0}, {0.003125f / 4, 0.25}, {0.0f, 0.0}}) {
        const nuv_tvox_mi_scores scores = models.classify(level);
        EXPECT_NEAR(scores.speech, 0.8 * gate, 1e-5);
        EXPECT_NEAR(scores.music, 0.4 * gate, 1e-5);
        EXPECT_NEAR(scores.effects, 0.3 * gate, 1e-5);
        EXPECT_NEAR(scores.noise, 0.2 * gate, 1e-5);
        EXPECT_NEAR(scores.music_mode, 0.9 * gate, 1e-5);
        EXPECT_EQ(models.vectors.main[0], level / 2);
    }
    EXPECT_NEAR(models.vectors.main[422], 0.15, 1e-5);
    // With speech and music both at 0.1, the music mode reads a neutral 0.5 although its model
    // says 0.9.
    EXPECT_EQ(FixedModels({0.1, 0.1, 0.3, 0.2, 0.9, 0.5, 0.5}).classify().music_mode, 0.5f);
}

TEST(MiClassifier, RefinesTheMusicScore)
{
    // `presence` is what counts of the model's answer, `kept` the share of the refinement.
    const struct {
        double speech, music, noise, model, presence, kept;
    } cases[] = {
        {0.9, 0.1, 0.01, 0.95, 0.95, 1}, {0.9, 0.1, 0.01, 0.3, 0.3, 1},
        {0.1, 0.6, 0.01, 0.01, 0.5, 1},  {0.25, 0.6, 0.01, 0.9, 0.7, 1},
        {0.4, 0.3, 0.45, 0.8, 0.8, 0.6}, {0.4, 0.3, 0.6, 0.8, 0.8, 0},
    };
    // Recomputes the refinement step by step. In the third row music is 0.6 and the model's 0.01
    // counts as 0.5, so the lift is 0.4 * 0.5 = 0.2 and the trust 0.4. In the last two rows the
    // noise score reduces what is kept, to 0.6 at 0.45 and to nothing at 0.6.
    for (const auto& c : cases) {
        FixedModels models({c.speech, c.music, 0.001, c.noise, 0.5, 0.5, c.model});
        const double lift = (1 - c.music) * c.presence;
        const double trust = c.presence >= 0.9 ? 1 : std::min(2 * lift, 1.0);
        double mean = 0.5;
        // The running mean and the ramp over 256 runs build up inside the set, so each run must
        // match exactly one call. 300 runs cover the whole ramp and some of the steady state after
        // it.
        for (int run = 1; run <= 300; ++run) {
            mean += 0.01 * (c.music + lift * trust - mean);
            const double lasting = sigmoid(9.2 * (mean - 0.5));
            const double share =
                lasting + trust * (1 - lasting) * c.presence * std::min(run / 256.0, 1.0);
            ASSERT_NEAR(models.classify().music, c.music + c.kept * lift * share, 1e-4)
                << c.model << ", " << run;
        }
    }
}

TEST(MiClassifier, WhileAnotherClassLeadsTheRefinementOnlyListens)
{
    const Model unused{};
    const MiMainVector features{};
    MusicRefinement refinement{.count = 3, .mean = 0};
    // Noise leads at 0.875, so the music score must come back unchanged. The refinement still
    // updates its state: the count drops from 3 to 2 and the mean moves towards the music score.
    const nuv_tvox_mi_scores scores{.speech = 0.25f, .music = 0.5f, .noise = 0.875f};
    EXPECT_EQ(refinement.refine(scores, unused, features), 0.5f);
    EXPECT_EQ(refinement.count, 2);
    // The music score enters the mean with a weight of 0x3C23D700, just below 0.01.
    EXPECT_EQ(refinement.mean, std::bit_cast<float>(0x3C23D700u) * 0.5f);
}

}  // namespace
