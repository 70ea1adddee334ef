// Samples the prototypes and stores them as each bank reads them.
#include <span>

#include "common/const_math.h"
#include "dsp/filterbank/modulated_slot.h"
#include "dsp/filterbank/prototype_series.h"
#include "dsp/groups.h"
#include "zepdec/dsp/qmf_tables.h"

namespace tqs {
namespace {

// The sum of series[k] cos(pi k x), by Clenshaw's recurrence.
constexpr double cosine_series(std::span<const double> series, double x)
{
    // One cosine serves the whole series, because cos(pi (k + 1) x) = 2 cos(pi x) cos(pi k x) -
    // cos(pi (k - 1) x). The loop folds the terms together from the highest k down.
    const double cosine = zep::ct::cos_pi(x);
    double last = 0;
    double before_last = 0;
    const double* terms = series.data();
    // `k` is unsigned, so the series must not be empty: size() - 1 would wrap. Term 0 is left to
    // the return, which weighs `last` by the cosine once, not twice.
    for (size_t k = series.size() - 1; k > 0; --k) {
        const double next = terms[k] + 2 * cosine * last - before_last;
        before_last = last;
        last = next;
    }
    return terms[0] + cosine * last - before_last;
}

// Tap n of the symmetric low-pass; 0 outside it.
constexpr double low_pass(int periods, int bands, int n)
{
    // The 2PM - 1 taps are an odd number, centred on n = PM - 1, where x is 0. With P = 5 and M =
    // 64 the centre is tap 319, and tap 639 is the 0 at the end.
    if (n < 0 || n >= 2 * periods * bands - 1) return 0;
    const double x = static_cast<double>(n + 1 - periods * bands) / (periods * bands);
    // Taps n and 2PM - 2 - n have opposite x, so the absolute value makes the two halves exactly
    // equal.
    return periods == 5 ? cosine_series(kFivePeriodSeries, zep::ct::abs(x))
                        : cosine_series(kFourPeriodSeries, zep::ct::abs(x));
}

// The modulation changes sign every 2M samples; a QMF prototype carries that sign itself.
template <int Periods, int Bands>
constexpr auto kQmfAnalysis = zep::ct::table<float, 2 * Periods * Bands>([](int n) {
    // For M = 64, five periods change sign at 128, 256 and so on. Four periods start half a cycle
    // later and change at 64, 192, 320 and 448.
    const int half_cycles = (Periods == 5 ? n : n + Bands) / (2 * Bands);
    return half_cycles % 2 == 0 ? low_pass(Periods, Bands, n) : -low_pass(Periods, Bands, n);
});

template <size_t Size>
constexpr std::array<float, Size> reversed(const std::array<float, Size>& taps)
{
    // The final 0 comes first here, which delays the magnitudes by one tap, while each segment
    // keeps its sign.
    return zep::ct::table<float, Size>([&](int n) { return taps[Size - 1 - n]; });
}

// tap(segment, phase) in the order of the modulated bank.
template <int Bands, class Tap>
constexpr auto interleaved(Tap tap)
{
    return zep::ct::table<float, kMfbSegments * Bands>([&](size_t index) {
        // A group holds kGroup phases of segment 0, then the same phases of segment 1, and so on.
        // With ten segments and a kGroup of 8, index 85 would be group 1, segment 0, phase 13.
        const size_t group = index / (kMfbSegments * kGroup);
        return tap(static_cast<int>(index / kGroup % kMfbSegments),
                   static_cast<int>(group * kGroup + index % kGroup));
    });
}

template <int Bands>
constexpr auto low_delay()
{
    return interleaved<Bands>([](int segment, int phase) {
        const double position = (segment * Bands + phase + 0.5) / (kMfbSegments * Bands);
        // The series describes the taps backwards, so 1 - position turns them round and yields
        // h[segment * M + phase].
        return cosine_series(kLowDelaySeries, 1 - position);
    });
}

}  // namespace
}  // namespace tqs

using namespace tqs;

// NOLINTBEGIN(bugprone-macro-parentheses): `name` is a declarator
#define TQS_DEFINE_PROTOTYPE(name, periods, bands)                \
    constexpr decltype(name) name = kQmfAnalysis<periods, bands>; \
    constexpr decltype(name) name##_vec_ana = name;               \
    constexpr decltype(name) name##_vec_syn = reversed(name);
// NOLINTEND(bugprone-macro-parentheses)

TQS_QMF_PROTOTYPES(TQS_DEFINE_PROTOTYPE)

constexpr std::array<float, 640> TQS_MFB_P10KM_P64SFZ301 = interleaved<64>(
    [](int segment, int phase) { return low_pass(5, 64, segment * 64 + phase - 1); });
// Here the phases run backwards within each segment: segment 0 starts at tap 63, where the table
// above starts at tap -1, a 0.
constexpr std::array<float, 640> TQS_MFB_P10KM_P64SFZ301_LEGACY = interleaved<64>(
    [](int segment, int phase) { return low_pass(5, 64, segment * 64 + 63 - phase); });

// All three tables sample one curve, at 640, 1280 and 2560 points, without scaling by M.
constexpr std::array<float, 640> TQS_MFB_P10KM_P4_319SC = low_delay<64>();
constexpr std::array<float, 1280> TQS_MFB_P10KM_P4_319SC_128M = low_delay<128>();
constexpr std::array<float, 2560> TQS_MFB_P10KM_P4_319SC_256M = low_delay<256>();
