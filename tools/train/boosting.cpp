/*
 * Builds a class model term by term. The examples are binned once by feature; then each round
 * takes the derivatives of the logistic loss at the current log-odds, tries windows of bins on a
 * random share of the features and keeps the stump with the highest gain. The stump is rounded
 * into a model term, and the log-odds move by that rounded term, so later rounds make up for the
 * rounding. The intercepts of the rounds add up and end in the first term.
 */
#include "tools/train/boosting.h"

#include <algorithm>
#include <cmath>

#include "tools/train/corpus.h"
#include "tools/train/parallel.h"

namespace train {
namespace {

using Column = Dataset::Column;

// Bin numbers are stored as uint8_t, so this must not exceed 256.
constexpr size_t kBins = 32;
// A round takes only this part of its Newton step, for the ramp and the intercept alike.
constexpr double kShrinkage = 0.3;
// Per example; keeps steps small where few examples are still in doubt.
constexpr double kRidge = 2e-4;
// The share of the features that a round looks at.
constexpr double kFeatureShare = 0.25;
// A term at the widest clip is weight * clamp(scale * (value - offset), -kClip, kClip).
constexpr double kClip = 1.0 / 64;

// Rounds to kTermDigits significant digits: 0.0123456 has the unit 1e-5, so 1234.56 units become
// 1235 and the result is 0.01235. Zero has no logarithm and returns early.
float rounded(double value)
{
    if (value == 0) return 0;
    const double unit = std::pow(10, std::floor(std::log10(std::abs(value))) + 1 - kTermDigits);
    return static_cast<float>(std::round(value / unit) * unit);
}

// A feature with nearly constant values ends with fewer than two distinct edges. Its column then
// has no bins, and best_stump returns a gain of -1 for it.
Column make_column(const std::vector<Example>& examples, uint16_t feature)
{
    Column column;
    column.feature = feature;
    for (const Example& example : examples) column.values.push_back(example.features[feature]);

    // The outermost edges leave out the rarest values, which fall into the bins next to them.
    std::vector<float> sorted = column.values;
    std::sort(sorted.begin(), sorted.end());
    // Leaves out 0.2% at either end: with 10000 examples the margin is 20, and the edges run from
    // sorted[20] to sorted[9979].
    const size_t margin = sorted.size() / 500;
    for (size_t edge = 0; edge <= kBins; ++edge) {
        column.edges.push_back(sorted[margin + edge * (sorted.size() - 1 - 2 * margin) / kBins]);
    }
    // Frequent values can give several equal edges; merging them leaves fewer but wider bins.
    column.edges.erase(std::unique(column.edges.begin(), column.edges.end()), column.edges.end());
    if (column.edges.size() < 2) return column;

    std::vector<double> sums(column.edges.size() - 1);
    std::vector<double> counts(sums.size());
    // Only the inner edges are searched, so values beyond the outermost edges land in the end
    // bins. A value equal to an inner edge belongs to the bin that starts there.
    const auto inner = std::span(column.edges).subspan(1, sums.size() - 1);
    for (const float value : column.values) {
        const auto bin = static_cast<uint8_t>(std::upper_bound(inner.begin(), inner.end(), value) -
                                              inner.begin());
        column.bins.push_back(bin);
        // Clamped, so that an outlier cannot pull the mean out of its bin.
        sums[bin] += std::clamp(value, column.edges.front(), column.edges.back());
        counts[bin] += 1;
    }
    for (size_t bin = 0; bin < sums.size(); ++bin) {
        // The lower edge of a bin is itself a value of the column, so no count is zero.
        column.bin_means.push_back(static_cast<float>(sums[bin] / counts[bin]));
    }
    return column;
}

// The derivatives of the loss by the log-odds, of one example or summed over several.
struct Derivatives {
    double descent = 0;
    double curvature = 0;
};

// Adds intercept + step * ramp(value) to the log-odds.
struct Stump {
    double ramp(double value) const { return std::clamp((value - middle) / half_width, -1.0, 1.0); }

    const Column* column = nullptr;
    double middle = 0;
    double half_width = 1;
    double step = 0;
    double intercept = 0;
    // Below the gain of a fitted stump, which is a square over a positive number, so the first one
    // tried replaces it.
    double gain = -1;
};

// One Newton step in `step` and `intercept` together.
void fit(Stump& stump, std::span<const Derivatives> bins, double ridge)
{
    // The bins stand in for the examples, with the ramp taken at the mean value of a bin.
    Derivatives total;
    Derivatives along;
    double squared = 0;
    for (size_t bin = 0; bin < bins.size(); ++bin) {
        const double ramp = stump.ramp(stump.column->bin_means[bin]);
        total.descent += bins[bin].descent;
        total.curvature += bins[bin].curvature;
        along.descent += bins[bin].descent * ramp;
        along.curvature += bins[bin].curvature * ramp;
        squared += bins[bin].curvature * ramp * ramp;
    }
    // Solves for the intercept first: with the curvature-weighted mean taken out of the ramp, the
    // step can be found alone. The ridge holds back the step but not the intercept.
    const double mean_ramp = along.curvature / total.curvature;
    const double descent = along.descent - mean_ramp * total.descent;
    stump.step = descent / (squared - mean_ramp * along.curvature + ridge);
    stump.intercept = total.descent / total.curvature - stump.step * mean_ramp;
    // Twice the fall in loss that the ramp is expected to bring. The intercept's own part is the
    // same for all stumps of a round, so leaving it out does not change their ranking.
    stump.gain = stump.step * descent;
}

Stump best_stump(const Column& column, const std::vector<Derivatives>& examples)
{
    // Summing by bin first makes the cost of a fit depend on the number of bins, not of examples.
    std::vector<Derivatives> bins(column.bin_means.size());
    for (size_t i = 0; i < column.bins.size(); ++i) {
        bins[column.bins[i]].descent += examples[i].descent;
        bins[column.bins[i]].curvature += examples[i].curvature;
    }

    Stump best;
    // Ramps span 1, 2, 4 and so on up to 32 bins, at every position: 32 + 31 + 29 + 25 + 17 + 1 =
    // 135 fits for a full column.
    for (size_t width = 1; width <= bins.size(); width *= 2) {
        for (size_t first = 0; first + width <= bins.size(); ++first) {
            const double low = column.edges[first];
            const double high = column.edges[first + width];
            Stump stump{&column, (low + high) / 2, (high - low) / 2};
            fit(stump, bins, kRidge * static_cast<double>(examples.size()));
            if (stump.gain > best.gain) best = stump;
        }
    }
    return best;
}

}  // namespace

Dataset::Dataset(const std::vector<Example>& examples, const std::vector<uint16_t>& features)
    : columns(in_parallel(features.size(),
                          [&](size_t i) { return make_column(examples, features[i]); }))
{
    for (const Example& example : examples) kinds.push_back(example.kind);
}

nuv::nuv_tvox_mi_class_model boost(const Dataset& data, unsigned positive_kinds, float slope,
                                   float bias, uint64_t seed)
{
    Random random(seed);
    // Converts between a term's weight and a step in log-odds.
    const double odds_per_weight = -4.0 * slope;
    nuv::nuv_tvox_mi_class_model model{nuv::kMiModelTerms, slope, bias, {}};
    std::vector<double> log_odds(data.kinds.size());
    std::vector<Derivatives> derivatives(log_odds.size());
    double intercept = 0;

    for (nuv::MiModelTerm& term : std::span(model.terms).subspan(1)) {
        for (size_t i = 0; i < log_odds.size(); ++i) {
            const double score = 1 / (1 + std::exp(-log_odds[i]));
            // The label is 1 if the kind's bit is set: a mask of 5 takes kinds 0 and 2. Label
            // minus score is the direction in which the loss falls.
            derivatives[i] = {(positive_kinds >> data.kinds[i] & 1) - score, score * (1 - score)};
        }
        Stump best;
        for (const Column& column : data.columns) {
            if (!chance(kFeatureShare, random)) continue;
            const Stump stump = best_stump(column, derivatives);
            if (stump.gain > best.gain) best = stump;
        }

        // This scale puts the clip limits at the ends of the ramp: a half width of 0.5 gives 1/32,
        // and 0.5 / 32 is 1/64.
        term = {best.column->feature, nuv::kMiWidestClip, rounded(kClip / best.half_width),
                rounded(kShrinkage * best.step / odds_per_weight), rounded(best.middle)};
        // Read back from the rounded term, so that the log-odds follow the model as it is stored.
        const Stump stored{best.column, term.offset, kClip / term.scale,
                           term.weight * odds_per_weight, kShrinkage * best.intercept};
        intercept += stored.intercept;
        for (size_t i = 0; i < log_odds.size(); ++i) {
            log_odds[i] += stored.intercept + stored.step * stored.ramp(best.column->values[i]);
        }
    }

    // The first feature is never far below 0, so this term is a constant.
    const double constant = (intercept - model.bias_log_odds()) / odds_per_weight;
    // With scale 1 and offset -1 the clamp stays at its upper limit for values above -1 + 1/64.
    model.terms[0] = {0, nuv::kMiWidestClip, 1, rounded(constant), -1};
    return model;
}

}  // namespace train
