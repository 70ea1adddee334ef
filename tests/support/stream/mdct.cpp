/*
 * Transforms blocks of 256 samples to coefficients and back by multiplying with tabulated cosines.
 * The forward side folds the windowed previous and current blocks into 256 values first, and the
 * inverse side unfolds them with the same rows and adds the overlap. Each object carries one block
 * of state from call to call, so a channel needs its own object and its blocks in order. The
 * window and the cosine tables are built on first use and then shared.
 */
#include "tests/support/stream/mdct.h"

#include <cmath>
#include <numbers>
#include <numeric>
#include <vector>

namespace test {
namespace {

constexpr int kHalf = 256;
constexpr int kQuarter = 128;

double bessel_i0(double x)
{
    double sum = 1;
    double term = 1;
    // Each term is the one before times (x / 2k) squared. The largest argument used here is 5 pi,
    // about 15.7, for which the terms shrink from the eighth on and are negligible long before the
    // last.
    for (int order = 1; order < 60; ++order) sum += term *= std::pow(x / (2 * order), 2);
    return sum;
}

TimeBlock rising_window()
{
    // The kernel has 257 points, one more than the window. Being symmetric, it makes the squares
    // of window[i] and window[255 - i] add up to 1, which the overlap of two blocks needs to
    // restore the input.
    std::array<double, kHalf + 1> sums{};
    for (int i = 0; i <= kHalf; ++i) {
        sums[i] = bessel_i0(5 * std::numbers::pi * std::sqrt(1 - std::pow(i / 128.0 - 1, 2)));
    }
    std::partial_sum(sums.begin(), sums.end(), sums.begin());
    TimeBlock window{};
    for (int i = 0; i < kHalf; ++i) window[i] = std::sqrt(sums[i] / sums.back());
    return window;
}

double cosine(bool is_short, int sample, int bin)
{
    constexpr double kPi = std::numbers::pi;
    if (!is_short) return std::cos(kPi * (2 * bin + 1) * (2 * sample + 257) / 1024);
    const int half = sample / kHalf;
    // Even bins belong to the transform of the first 256 samples and odd bins to that of the
    // second. Bin 5 is thus coefficient 2 of the second transform and is 0 for samples below 256.
    if (bin % 2 != half) return 0;
    return std::cos(kPi * (bin / 2 * 2 + 1) * (2 * (sample % kHalf) + 1 + kHalf * half) / 512);
}

// Every cosine is odd about the middle of the first half and even about that of the second, so
// the rows of samples 0..127 and 256..383 say it all.
std::vector<Spectrum> cosine_rows(bool is_short)
{
    std::vector<Spectrum> rows(kHalf);
    for (int row = 0; row < kHalf; ++row) {
        // Rows 128..255 stand for samples 256..383.
        const int sample = row < kQuarter ? row : row + kQuarter;
        for (int bin = 0; bin < kHalf; ++bin) rows[row][bin] = cosine(is_short, sample, bin);
    }
    return rows;
}

const std::vector<Spectrum>& basis(bool is_short)
{
    static const std::array rows{cosine_rows(false), cosine_rows(true)};
    return rows[is_short];
}

}  // namespace

double transform_window(int index)
{
    static const TimeBlock window = rising_window();
    // The falling half mirrors the rising one: index 256 reads window[255] and 511 reads
    // window[0].
    return window[index < kHalf ? index : 2 * kHalf - 1 - index];
}

Spectrum ForwardMdct::next(const TimeBlock& samples, bool is_short)
{
    const double scale = -2.0 / (is_short ? kHalf : 2 * kHalf);
    TimeBlock folded{};
    for (int i = 0; i < kQuarter; ++i) {
        const int mirror = kHalf - 1 - i;
        const double low = scale * transform_window(i);
        const double high = scale * transform_window(mirror);
        // The odd symmetry of the first half turns the mirrored sample's sign and the even
        // symmetry of the second keeps it, so 512 products per bin become 256.
        folded[i] = low * previous_[i] - high * previous_[mirror];
        folded[kQuarter + i] = high * samples[i] + low * samples[mirror];
    }
    // This block is the first half of the next transform. The first call of all sees silence
    // there.
    previous_ = samples;

    // Four rows a pass, which is what makes long streams quick to write.
    const Spectrum* rows = basis(is_short).data();
    Spectrum coefficients{};
    for (int row = 0; row < kHalf; row += 4) {
        for (int bin = 0; bin < kHalf; ++bin) {
            double sum = 0;
            for (int i = 0; i < 4; ++i) sum += folded[row + i] * rows[row + i][bin];
            coefficients[bin] += sum;
        }
    }
    return coefficients;
}

TimeBlock InverseMdct::next(const Spectrum& coefficients, bool is_short)
{
    const auto sum_along = [&](int row) {
        const Spectrum& cosines = basis(is_short)[row];
        return -2 * std::inner_product(cosines.begin(), cosines.end(), coefficients.begin(), 0.0);
    };
    // Starts from the second half that the previous call left behind; only the sum of both is free
    // of aliasing.
    TimeBlock samples = tail_;
    for (int i = 0; i < kQuarter; ++i) {
        const int mirror = kHalf - 1 - i;
        const double first_half = sum_along(i);
        const double second_half = sum_along(kQuarter + i);
        samples[i] += transform_window(i) * first_half;
        // Subtracted because the first half is odd about its middle; the tail below is even and
        // keeps its sign in both places.
        samples[mirror] -= transform_window(mirror) * first_half;
        tail_[i] = transform_window(mirror) * second_half;
        tail_[mirror] = transform_window(i) * second_half;
    }
    return samples;
}

}  // namespace test
