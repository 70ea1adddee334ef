#include "tools/train/training.h"

#include <iomanip>
#include <iostream>
#include <numeric>
#include <sstream>

#include "tools/train/boosting.h"
#include "tools/train/filters.h"
#include "tools/train/listener.h"
#include "tools/train/parallel.h"
#include "tools/train/stereo.h"

namespace train {
namespace {

using Model = nuv::nuv_tvox_mi_class_model;
using nuv::MiModel;
using Models = std::array<Model, nuv::kMiModels>;

constexpr uint64_t kSeed = 1;
constexpr size_t kProgrammes = 1500;
constexpr size_t kClipsPerProgramme = 2;
constexpr size_t kStereoClips = 900;
// Neighbouring windows are nearly the same, so only some are kept.
constexpr double kKeptWindows = 1.0 / 7;
// Until then a window still holds much of the previous clip.
constexpr double kSettlingSeconds = 1;
constexpr double kLowestLevel = -66;  // dB RMS
constexpr double kHighestLevel = -16;

constexpr float kSlope = -0.5369f;
constexpr std::array<float, nuv::kMiModels> kBiasesAt48k{
    0.302048f, -0.242888f, 0.331568f, 0.654144f, 0.389912f, 0.239328f, 0.54312f};
constexpr std::array<const char*, nuv::kMiModels> kModelNames{
    "speech", "music", "effects", "noise", "music mode", "binaural", "music present"};

template <class Kind>
constexpr unsigned bit(Kind kind)
{
    return 1u << static_cast<unsigned>(kind);
}

struct Target {
    MiModel model;
    unsigned positive_kinds;
};
constexpr std::array<Target, 6> kTargets{{
    {MiModel::speech, bit(Content::speech) | bit(Content::speech_over_music)},
    {MiModel::music, bit(Content::music)},
    {MiModel::effects, bit(Content::effects)},
    {MiModel::noise, bit(Content::noise)},
    {MiModel::music_present, bit(Content::music) | bit(Content::speech_over_music)},
    {MiModel::binaural, bit(Staging::head)},
}};

Content draw_content(Random& random)
{
    const double draw = random.uniform(0, 1);
    return draw < 0.3    ? Content::speech
           : draw < 0.42 ? Content::speech_over_music
           : draw < 0.8  ? Content::music
           : draw < 0.88 ? Content::noise
                         : Content::effects;
}

double draw_level(Random& random)
{
    return from_db(random.uniform(kLowestLevel, kHighestLevel));
}

bool keeps(const Window& window, Random& random)
{
    return window.seconds > kSettlingSeconds && chance(kKeptWindows, random);
}

// Clips follow one another, so that the models also learn a change of class.
std::vector<Example> hear_programme(ClipMaker& maker, Listener& listener)
{
    Random& random = maker.random();
    std::vector<Example> examples;
    for (size_t i = 0; i < kClipsPerProgramme; ++i) {
        const Content content = draw_content(random);
        const Signal clip = maker.disguise(maker.make(content));
        listener.play({at_level(clip, draw_level(random))}, [&](const Window& window) {
            const auto& vector = window.features.main;
            if (!keeps(window, random)) return;
            examples.push_back({{vector.begin(), vector.end()}, static_cast<unsigned>(content)});
        });
    }
    return examples;
}

std::vector<Example> hear_stereo_clip(ClipMaker& maker, Listener& listener)
{
    Random& random = maker.random();
    const Staging staging = pick(std::vector{Staging::head, Staging::head, Staging::panned,
                                             Staging::recorded, Staging::recorded},
                                 random);
    std::vector<Example> examples;
    listener.play(make_stereo(maker, staging, draw_level(random)), [&](const Window& window) {
        const auto& vector = window.features.binaural;
        if (!keeps(window, random)) return;
        examples.push_back({{vector.begin(), vector.end()}, static_cast<unsigned>(staging)});
    });
    return examples;
}

Dataset collect(const Corpus& corpus, uint32_t rate, size_t runs,
                std::vector<Example> (*hear)(ClipMaker&, Listener&),
                std::span<const nuv::feature::Range> ranges)
{
    auto heard_by_run = in_parallel(runs, [&](size_t run) {
        ClipMaker maker(corpus, rate, kSeed << 32 | run, true);
        Listener listener(rate, run);
        return hear(maker, listener);
    });
    std::vector<Example> examples;
    for (std::vector<Example>& heard : heard_by_run) {
        std::move(heard.begin(), heard.end(), std::back_inserter(examples));
    }
    std::clog << rate << " Hz: " << examples.size() << " windows\n";

    std::vector<uint16_t> features;
    for (const nuv::feature::Range& range : ranges) {
        for (size_t i = range.first; i < range.end; ++i) {
            features.push_back(static_cast<uint16_t>(i));
        }
    }
    return Dataset(examples, features);
}

Models train_family(const Corpus& corpus, size_t family)
{
    const uint32_t rate = nuv::kBaseRates[family];
    const nuv::feature::Range binaural_features{0, nuv::MiBinauralVector{}.size()};
    const Dataset main =
        collect(corpus, rate, kProgrammes, hear_programme, nuv::feature::kExtracted);
    const Dataset stereo =
        collect(corpus, rate, kStereoClips, hear_stereo_clip, {&binaural_features, 1});

    // The music mode model keeps its zero weights: nothing that it says can reach an output.
    Models models;
    for (size_t i = 0; i < models.size(); ++i) {
        models[i] = {nuv::kMiModelTerms, kSlope, rate == 48000 ? kBiasesAt48k[i] : 0, {}};
    }
    const auto trained = in_parallel(kTargets.size(), [&](size_t i) {
        const Target& target = kTargets[i];
        return boost(target.model == MiModel::binaural ? stereo : main, target.positive_kinds,
                     kSlope, models[static_cast<size_t>(target.model)].bias, kSeed + i);
    });
    for (size_t i = 0; i < kTargets.size(); ++i) {
        models[static_cast<size_t>(kTargets[i].model)] = trained[i];
    }
    return models;
}

std::string literal(float value, int digits = kTermDigits)
{
    std::ostringstream text;
    text << std::setprecision(digits) << value;
    return text.str() + (text.str().find_first_of(".e") == std::string::npos ? "" : "f");
}

void write_model(const Model& model, std::ostream& out)
{
    constexpr size_t kTermsPerLine = 4;
    constexpr int kHeaderDigits = 6;
    out << "{" << model.count << ", " << literal(model.slope, kHeaderDigits) << ", "
        << literal(model.bias, kHeaderDigits) << ", {{";
    for (size_t i = 0; i < model.count; ++i) {
        const nuv::MiModelTerm& term = model.terms[i];
        if (term.scale == 0) break;
        out << (i % kTermsPerLine == 0 ? "\n{" : "{") << term.feature << ',' << term.clip_exponent
            << ',' << literal(term.scale) << ',' << literal(term.weight) << ','
            << literal(term.offset) << "},";
    }
    out << "}}},\n";
}

}  // namespace

void write_trained_tables(const Corpus& corpus, std::ostream& out)
{
    std::vector<Models> families;
    for (size_t family = 0; family < nuv::kRateFamilies; ++family) {
        families.push_back(train_family(corpus, family));
    }

    out << "// Written by tools/train/retrain; do not edit. These models are our own, trained as\n"
           "// docs/content-analysis.md describes. A term is {feature, clip, scale, weight, "
           "offset}.\n";
    for (size_t model = 0; model < nuv::kMiModels; ++model) {
        out << "{\n";
        for (size_t family = 0; family < nuv::kRateFamilies; ++family) {
            out << "// " << kModelNames[model] << ", " << nuv::kBaseRates[family] << " Hz\n";
            write_model(families[family][model], out);
        }
        out << "},\n";
    }
}

}  // namespace train
