/*
 * Writes a Markdown table of how a Listener judges known material, with a row for each trial and
 * measure and a column for each rate and level. For each column of a trial, run makes a set of
 * clips in parallel, plays each to its own Listener and averages the trial's measures over the
 * windows. Trials are plain data: a function that makes the clip and a list of measures to take.
 */
#include "tools/train/evaluation.h"

#include <iomanip>

#include "tools/train/filters.h"
#include "tools/train/listener.h"
#include "tools/train/parallel.h"
#include "tools/train/stereo.h"

namespace train {
namespace {

using Scores = nuv::nuv_tvox_mi_scores;

// Fixed, so that evaluations of the same corpus use the same random choices.
constexpr uint64_t kSeed = 2;
constexpr size_t kClips = 150;
constexpr double kSettlingSeconds = 3;
constexpr std::array<double, 2> kLevels{-24, -48};  // dB RMS

using MakeClip = Channels (*)(ClipMaker&, double level);

// The class is a template argument, so that each instance is an ordinary function that fits the
// MakeClip pointer.
template <Content kContent>
Channels plain(ClipMaker& maker, double level)
{
    return {at_level(maker.make(kContent), level)};
}

// The level is set last, because the filters, the room and the noise of disguise change it.
template <Content kContent>
Channels disguised(ClipMaker& maker, double level)
{
    return {at_level(maker.disguise(maker.make(kContent)), level)};
}

Channels muffled_music(ClipMaker& maker, double level)
{
    return {at_level(low_passed(maker.make(Content::music), 4000, maker.rate()), level)};
}

template <Staging kStaging>
Channels staged(ClipMaker& maker, double level)
{
    return make_stereo(maker, kStaging, level);
}

// What is averaged over the windows.
struct Measure {
    const char* name;
    double (*of)(const Window&);
    int decimals = 1;
};

// Gives 100 or 0 for a window, so that the mean is a percentage. Classes that tie for the best
// score all count as leading, so the percentages of a clip can add up to more than 100. If no
// score is above 0, none leads.
template <float Scores::*kClass>
double percent_leading(const Window& window)
{
    const Scores& scores = window.scores;
    const float best = std::max({scores.speech, scores.music, scores.noise, scores.effects});
    return best > 0 && scores.*kClass == best ? 100 : 0;
}

double speech_confidence(const Window& window)
{
    // The confidence is a fixed-point number with 31 fractional bits: 0x40000000 becomes 0.5.
    return static_cast<double>(window.metadata.dialog_enhancer_speech_confidence) * 0x1p-31;
}

double percent_binaural(const Window& window)
{
    return window.scores.binaural > 0.5f ? 100 : 0;
}

constexpr Measure kAsSpeech{"% speech", percent_leading<&Scores::speech>};
constexpr Measure kAsMusic{"% music", percent_leading<&Scores::music>};
constexpr Measure kAsNoise{"% noise", percent_leading<&Scores::noise>};
constexpr Measure kAsEffects{"% effects", percent_leading<&Scores::effects>};
constexpr Measure kAsBinaural{"% binaural", percent_binaural};
constexpr Measure kConfidence{"speech confidence", speech_confidence, 2};

struct Trial {
    const char* name;
    MakeClip make;
    std::vector<Measure> measures;
};

// Rows appear in this order. Where the measure is not the trial's own class, as with % speech for
// effects, it counts mistakes, and lower is better.
const std::vector<Trial> kTrials{
    {"Speech", plain<Content::speech>, {kAsSpeech, kConfidence}},
    {"Music", plain<Content::music>, {kAsMusic, kConfidence}},
    {"Music below 4 kHz", muffled_music, {kAsSpeech, kConfidence}},
    {"Speech, coloured", disguised<Content::speech>, {kAsSpeech}},
    {"Music, coloured", disguised<Content::music>, {kAsMusic}},
    {"Speech over music", plain<Content::speech_over_music>, {kConfidence}},
    {"Noise (generated)", plain<Content::noise>, {kAsNoise}},
    {"Effects", plain<Content::effects>, {kAsEffects, kAsSpeech}},
    {"Spherical head", staged<Staging::head>, {kAsBinaural}},
    {"Panned", staged<Staging::panned>, {kAsBinaural}},
    {"Stereo music", staged<Staging::recorded>, {kAsBinaural}},
};

// One mean per measure. Every clip meets a new instance.
std::vector<double> run(const Trial& trial, const Corpus& corpus, uint32_t rate, double level)
{
    using Values = std::vector<std::vector<double>>;  // by window and measure
    // A task shares only constant data with the others and returns its own values, so no locking
    // is needed here.
    const auto clips = in_parallel(kClips, [&](size_t index) {
        // The upper half of the seed is fixed and the lower half is the clip's index. A clip
        // therefore depends on neither thread nor order, and both levels are tested with the same
        // material.
        ClipMaker maker(corpus, rate, kSeed << 32 | index, false);
        Values values;
        Listener(rate, index).play(trial.make(maker, from_db(level)), [&](const Window& window) {
            // Leaves the first 3 s of a clip out of the means, while the new instance has heard
            // little.
            if (window.seconds < kSettlingSeconds) return;
            values.emplace_back();
            for (const Measure& measure : trial.measures)
                values.back().push_back(measure.of(window));
        });
        return values;
    });

    std::vector<double> means(trial.measures.size());
    for (const Values& windows : clips) {
        for (const std::vector<double>& values : windows) {
            for (size_t i = 0; i < means.size(); ++i) {
                // Each window is divided by the window count of its own clip, so clips weigh the
                // same however many windows they have. With 150 clips of 90 windows, a window
                // weighs 1 / 13500.
                means[i] += values[i] / static_cast<double>(kClips * windows.size());
            }
        }
    }
    return means;
}

}  // namespace

void write_evaluation(const Corpus& corpus, std::ostream& out)
{
    // Grows in the same loop as the header, so that the two agree in their number of columns.
    std::string rule = "|---|---|";
    out << "| Material | Measure |";
    for (const uint32_t rate : nuv::kBaseRates) {
        for (const double level : kLevels) {
            out << ' ' << rate / 1000.0 << " kHz, " << level << " dB |";
            rule += "--:|";
        }
    }
    // Fixed notation starts only after the header, where it would add decimals to the rates and
    // levels.
    out << '\n' << rule << '\n' << std::fixed;

    for (const Trial& trial : kTrials) {
        std::vector<std::vector<double>> columns;
        // The loops must nest as in the header, or values land under the wrong heading. One run
        // yields all measures of a trial, so its rows describe the same clips.
        for (const uint32_t rate : nuv::kBaseRates) {
            for (const double level : kLevels) columns.push_back(run(trial, corpus, rate, level));
        }
        for (size_t i = 0; i < trial.measures.size(); ++i) {
            const Measure& measure = trial.measures[i];
            out << "| " << trial.name << " | " << measure.name << " |"
                << std::setprecision(measure.decimals);
            for (const std::vector<double>& column : columns) out << ' ' << column[i] << " |";
            // Flushes, so that finished rows can be seen while the next trial is still running.
            out << std::endl;
        }
    }
}

}  // namespace train
