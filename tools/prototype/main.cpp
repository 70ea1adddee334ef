// Designs a symmetric QMF prototype as a cosine series, in the form of
// dsp/filterbank/prototype_series.h.
//
//     zepdec-prototype PERIODS TERMS STOP_BAND_EDGE STOP_BAND_WEIGHT
//
// The edge is in band widths. Starting from a Gaussian, damped Gauss-Newton steps minimise the
// weighted stop-band energy plus the squared errors of the conditions for perfect reconstruction.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <numbers>
#include <numeric>
#include <vector>

namespace {

using Vector = std::vector<double>;
using Matrix = std::vector<Vector>;

constexpr double kPi = std::numbers::pi;
constexpr int kBands = 32;  // the series is smooth enough to serve other counts too

struct Design {
    int periods;
    int terms;
    double edge;
    double weight;

    // One less than 2 * periods * kBands, because the taps at both ends, exactly `periods` slots
    // from the centre, are left out. With 10 periods there are 639 taps; tap 0 is at -9.96875 and
    // tap 319 at 0.
    int length() const { return 2 * periods * kBands - 1; }
    // The distance of a tap from the centre, in slots.
    double position(int tap) const { return (tap + 1.0) / kBands - periods; }
    // Term 0 is the constant 1. Each cosine is even about the centre, so any series gives a
    // symmetric prototype.
    double basis(int term, int tap) const { return std::cos(kPi * term * position(tap) / periods); }
};

double dot(const Vector& a, const Vector& b)
{
    return std::inner_product(a.begin(), a.end(), b.begin(), 0.0);
}

// The taps are linear in the series, but the conditions on them are quadratic, which is why the
// fit has to iterate.
Vector sample(const Design& design, const Vector& series)
{
    Vector taps(design.length());
    for (int tap = 0; tap < design.length(); ++tap) {
        for (int term = 0; term < design.terms; ++term)
            taps[tap] += series[term] * design.basis(term, tap);
    }
    return taps;
}

// Each phase of the prototype must be orthonormal to its own shifts by whole periods.
Vector reconstruction_errors(const Design& design, const Vector& taps)
{
    Vector errors;
    for (int phase = 0; phase < kBands; ++phase) {
        // With 10 periods the lags are 0, 64 and so on up to 576, ten for each of the 32 phases,
        // which makes 320 conditions.
        for (int lag = 0; lag < design.length(); lag += 2 * kBands) {
            // The target is subtracted at the start: the energy of a phase should be 1, and its
            // product with a shifted copy 0.
            double sum = lag == 0 ? -1 : 0;
            for (int tap = phase; tap + lag < design.length(); tap += kBands)
                sum += taps[tap] * taps[tap + lag];
            errors.push_back(sum);
        }
    }
    return errors;
}

// Relative to the response at 0 Hz.
Vector stop_band(const Design& design, const Vector& taps)
{
    constexpr double kStep = 1.0 / 32;
    constexpr double kEnd = 12;
    const double pass_band = std::accumulate(taps.begin(), taps.end(), 0.0);
    Vector response;
    // Frequencies count in band widths. From an edge of 1 this takes 352 samples, 32 to each band
    // width. The cosine alone gives the response, since the sine parts of symmetric taps cancel.
    for (double frequency = design.edge; frequency < kEnd; frequency += kStep) {
        double sum = 0;
        for (int tap = 0; tap < design.length(); ++tap)
            sum += taps[tap] * std::cos(kPi * frequency * design.position(tap));
        response.push_back(sum / pass_band);
    }
    return response;
}

// For one design the length and order of the result never change, so two results can be subtracted
// entry by entry. The weight is applied before squaring, so it counts squared in the cost.
Vector residuals(const Design& design, const Vector& series)
{
    const Vector taps = sample(design, series);
    Vector all = reconstruction_errors(design, taps);
    for (const double leak : stop_band(design, taps)) all.push_back(design.weight * leak);
    return all;
}

// The rows of a positive definite system, each followed by its right-hand side.
Vector solve(Matrix rows)
{
    // Gauss-Jordan elimination without exchanging rows, which a positive definite matrix allows
    // because its pivots stay above zero.
    for (size_t pivot = 0; pivot < rows.size(); ++pivot) {
        for (size_t row = 0; row < rows.size(); ++row) {
            // Taken before the inner loop overwrites rows[row][pivot]. A factor of 0 keeps the
            // pivot row from being subtracted from itself.
            const double factor = row == pivot ? 0 : rows[row][pivot] / rows[pivot][pivot];
            for (size_t column = 0; column <= rows.size(); ++column)
                rows[row][column] -= factor * rows[pivot][column];
        }
    }
    Vector solution;
    for (size_t row = 0; row < rows.size(); ++row)
        solution.push_back(rows[row].back() / rows[row][row]);
    return solution;
}

Vector gauss_newton_step(const Design& design, Vector series, double damping)
{
    // The slopes are forward differences: one coefficient at a time is moved by this much and the
    // change divided by it.
    constexpr double kProbe = 1e-8;
    const Vector here = residuals(design, series);
    Matrix slopes;
    for (int term = 0; term < design.terms; ++term) {
        Vector probed = series;
        probed[term] += kProbe;
        Vector& slope = slopes.emplace_back(residuals(design, probed));
        for (size_t i = 0; i < slope.size(); ++i) slope[i] = (slope[i] - here[i]) / kProbe;
    }
    Matrix normal(design.terms);
    for (int term = 0; term < design.terms; ++term) {
        for (const Vector& other : slopes) normal[term].push_back(dot(slopes[term], other));
        // Damping on the diagonal shortens the step and turns it towards steepest descent; near 0
        // the step is a plain Gauss-Newton one.
        normal[term][term] += damping;
        normal[term].push_back(dot(slopes[term], here));
    }
    const Vector step = solve(normal);
    for (int term = 0; term < design.terms; ++term) series[term] -= step[term];
    return series;
}

Vector gaussian(const Design& design)
{
    constexpr double kPeak = 0.86;
    constexpr double kWidth = 0.75;  // slots
    Vector series(design.terms);
    for (int term = 0; term < design.terms; ++term) {
        for (int tap = 0; tap < design.length(); ++tap) {
            const double value =
                kPeak * std::exp(-0.5 * std::pow(design.position(tap) / kWidth, 2));
            // Projects the bell onto each cosine: the mean for term 0, twice the mean of the
            // product for the others, as in a Fourier series.
            series[term] += value * design.basis(term, tap) * (term == 0 ? 1 : 2) / design.length();
        }
    }
    return series;
}

Vector fit(const Design& design)
{
    constexpr int kSteps = 300;
    const auto cost = [&](const Vector& series) {
        const Vector errors = residuals(design, series);
        return dot(errors, errors);
    };
    Vector series = gaussian(design);
    double damping = 1;
    for (int step = 0; step < kSteps; ++step) {
        const Vector next = gauss_newton_step(design, series, damping);
        // A cost that is not a number compares false, so such a step is dropped like one that
        // makes things worse.
        const bool is_better = cost(next) < cost(series);
        if (is_better) series = next;
        // After a success the next step may be bolder; after a failure the same series is tried
        // again with a shorter one. From 1, a failure gives 4 and a success then 2.
        damping *= is_better ? 0.5 : 4;
    }
    return series;
}

double largest_magnitude(const Vector& values)
{
    // Needs at least one value, since both iterators are dereferenced. {-0.3, 0.1} gives 0.3.
    const auto [lowest, highest] = std::minmax_element(values.begin(), values.end());
    return std::max(-*lowest, *highest);
}

}  // namespace

int main(int argc, char** argv)
{
    // A wrong number of arguments yields a design of zeros, which the range test below turns into
    // the usage text. atoi also gives 0 for text that is no number.
    const Design design = argc == 5 ? Design{std::atoi(argv[1]), std::atoi(argv[2]),
                                             std::atof(argv[3]), std::atof(argv[4])}
                                    : Design{};
    // An edge of at most 4 lies well below the end of the sampled stop band, so that there is a
    // response to measure.
    if (design.periods < 1 || design.terms < 1 || design.edge < 0.5 || design.edge > 4) {
        std::fprintf(stderr, "usage: %s PERIODS TERMS STOP_BAND_EDGE STOP_BAND_WEIGHT\n", argv[0]);
        return EXIT_FAILURE;
    }
    const Vector series = fit(design);
    const Vector taps = sample(design, series);
    for (const double coefficient : series) std::printf("%.8f, ", coefficient);
    std::printf("\npeak %.5f, largest reconstruction error %.1e, stop band %.1f dB\n",
                largest_magnitude(taps), largest_magnitude(reconstruction_errors(design, taps)),
                20 * std::log10(largest_magnitude(stop_band(design, taps))));
}
