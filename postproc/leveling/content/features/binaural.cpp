/*
 * Describes how two channels relate within a frame, as one row of histograms, and then averages
 * the rows of many frames. Slot products are first summed per band; from these sums come phase and
 * coherence for the low bands and level differences for the high ones. Band powers from the
 * frame's spectrum decide how much each band counts, so spectrum and capture have to belong to the
 * same frame. Small floors keep silent frames from dividing by zero.
 */
#include "postproc/leveling/content/features/binaural.h"

#include <algorithm>
#include <numeric>

#include "dsp/simd.h"
#include "postproc/leveling/content/features/measures.h"

namespace nuv {
namespace {

using namespace binaural_row;

// Phase and coherence are measured below this band, level differences from it on.
constexpr size_t kLowBands = 18;
constexpr float kLeastPower = 1e-11f;

// A half-open range of bands: `end` is the first one outside it.
struct Group {
    size_t first;
    size_t end;
};
constexpr std::array<Group, 2> kLowGroups{{{0, 10}, {10, kLowBands}}};
constexpr std::array<Group, 2> kHighGroups{{{kLowBands, 30}, {30, kHybridBands}}};

// Sums over the slots of a frame.
struct FrameSums {
    MiBands left_energy{};
    MiBands right_energy{};
    MiBands cross_re{};
    MiBands cross_im{};
};

FrameSums sum_slots(const nuv_tvox_mi_capture& capture)
{
    FrameSums sums;
    for (const MiCapturedSlot& slot : capture) {
        // Covers the whole stride, so MiBands needs at least that many elements.
        for (size_t band = 0; band < kHybridSlotStride; ++band) {
            sums.left_energy[band] += slot.left_magnitude[band] * slot.left_magnitude[band];
            sums.right_energy[band] += slot.right_magnitude[band] * slot.right_magnitude[band];
            // The cross products are summed as complex parts and turned into an angle only later,
            // so strong slots dominate the phase and opposing ones cancel.
            sums.cross_re[band] += slot.cross_re[band];
            sums.cross_im[band] += slot.cross_im[band];
        }
    }
    return sums;
}

// log10 of the ratio of the energies.
MiBands level_differences(const FrameSums& sums)
{
    // Far beyond the last bin. It bounds the loop over the decades when an energy is infinite.
    constexpr float kLargestRatio = 1e6f;
    constexpr float kDecadesPerOctave = 0.30103f;

    MiBands differences{};
    for (size_t band = kLowBands; band < kHybridBands; ++band) {
        // Flooring both energies makes two silent channels come out as ratio 1, a difference of 0.
        // The floor added to the quotient keeps the logarithm's argument above 0 when the right
        // energy is infinite.
        float ratio = simd::min(std::max(sums.left_energy[band], kLeastPower) /
                                        std::max(sums.right_energy[band], kLeastPower) +
                                    kLeastPower,
                                kLargestRatio);
        float decades = 0;
        // Brings the ratio down to 1 or less before the logarithm. A ratio of 250 takes three
        // steps to 0.25, and 3 + log10(0.25) = 2.398, which is log10(250).
        for (; ratio > 1; ratio /= 10) decades += 1;
        differences[band] = decades + mi_log2(ratio) * kDecadesPerOctave;
    }
    return differences;
}

// The correlation of the two envelopes at the best of three lags.
MiBands coherences(const nuv_tvox_mi_capture& capture, const FrameSums& sums)
{
    constexpr size_t kLag = 2;
    std::array<float, kLowBands> aligned{};
    std::array<float, kLowBands> left_early{};
    std::array<float, kLowBands> right_early{};
    for (size_t slot = 0; slot < kMiSlotsPerFrame; ++slot) {
        const MiCapturedSlot& now = capture[slot];
        for (size_t band = 0; band < kLowBands; ++band) {
            aligned[band] += now.left_magnitude[band] * now.right_magnitude[band];
        }
        // The first two slots have no earlier partner. The lagged sums thus hold fewer products
        // under the same norm, so for constant magnitudes the aligned sum wins.
        if (slot < kLag) continue;
        const MiCapturedSlot& earlier = capture[slot - kLag];
        for (size_t band = 0; band < kLowBands; ++band) {
            left_early[band] += earlier.left_magnitude[band] * now.right_magnitude[band];
            right_early[band] += now.left_magnitude[band] * earlier.right_magnitude[band];
        }
    }

    MiBands result{};
    for (size_t band = 0; band < kLowBands; ++band) {
        const float norm = std::sqrt(sums.left_energy[band] * sums.right_energy[band]);
        // No sum can exceed the norm, which keeps the result at 1 or below. The floor turns a
        // silent band into 0 instead of 0 / 0.
        result[band] = std::max({left_early[band], aligned[band], right_early[band]}) /
                       std::max(norm, kLeastPower);
    }
    return result;
}

// atan(x) in turns, for x in -1..1.
float atan_turns(float x)
{
    // The polynomial is nested in the square of x, which leaves an odd function. At x = 1 it gives
    // 0.12497, where the exact value is 0.125.
    const float square = x * x;
    const float series =
        1 - square *
                (1.0f / 3 - square * (0.1904762f - square * (0.09917355f - 0.027237354f * square)));
    return x * series * 0.15915494f;
}

float angle_in_turns(float re, float im)
{
    // Catches the case where both parts are 0, which would end in 0 / 0 further down. A negative
    // real part gives +0.5, never -0.5.
    if (im == 0) return re < 0 ? 0.5f : 0;
    // Dividing the smaller part by the larger keeps the argument within -1..1, the range of
    // atan_turns. For example, re = -1 and im = 1 take the last line and give 0.5 - 0.125 = 0.375.
    if (std::abs(re) < std::abs(im)) return std::copysign(0.25f, im) - atan_turns(re / im);
    return (re > 0 ? 0 : std::copysign(0.5f, im)) + atan_turns(im / re);
}

MiBands phases(const FrameSums& sums, const MiBands& power, int frame_exponent)
{
    // A negative exponent raises the threshold by twice its size in powers of two, because powers
    // are squared magnitudes: -3 raises it 64 times. Positive exponents leave it alone.
    const float least_power = kLeastPower * tqs::power_of_two(-2 * std::min(frame_exponent, 0));
    MiBands turns{};
    for (size_t band = 0; band < kLowBands; ++band) {
        // A band too weak for a reliable phase stays at 0 turns, and count_delays then counts it
        // as no delay.
        if (power[band] >= least_power) {
            turns[band] = angle_in_turns(sums.cross_re[band], sums.cross_im[band]);
        }
    }
    return turns;
}

void count_delays(MiBinauralRow& row, const MiBands& turns, RateFamily family)
{
    constexpr float kBinsPerSecond = 18750;
    const float hertz_per_position =
        static_cast<float>(kBaseRates[static_cast<size_t>(family)]) / kHybridPositionScale;
    float* zero_delay = &row[kZeroDelay];
    for (size_t band = 0; band < kLowBands; ++band) {
        const float hertz = static_cast<float>(kHybridBandPositions[band]) * hertz_per_position;
        // Turns divided by hertz are seconds: a quarter turn at 500 Hz is 0.5 ms, or 9.375 bins,
        // and counts in bin 9.
        const float bin = turns[band] / hertz * kBinsPerSecond;
        // The index may be negative, since the pointer stands on the middle of 31 bins. The clamp
        // keeps it clear of the columns on either side. Truncation sends everything between -1 and
        // 1 to the middle bin, which is thus twice as wide as its inner neighbours.
        zero_delay[static_cast<int>(simd::clamp(bin, -kMaxDelayBin, kMaxDelayBin))] += 1;
    }
}

// 0 up to `start`, rising to 1 over `width`.
float ramp(float value, float start, float width)
{
    return simd::clamp((value - start) / width, 0, 1);
}

float sum_of(const MiBands& values, Group group)
{
    return std::accumulate(values.begin() + group.first, values.begin() + group.end, 0.0f);
}

// One histogram of |value| * bins_per_unit per group, in which weak bands count less.
void fill_histograms(float* bins, const std::array<Group, 2>& groups, const MiBands& power,
                     const MiBands& values, float bins_per_unit)
{
    for (const Group& group : groups) {
        const float group_power = sum_of(power, group);
        // Fades out the histograms of a faint group: nothing counts up to a power of 1e-10, and
        // full weight is reached at 1e-9.
        const float activity = ramp(group_power, 1e-10f, 9e-10f);
        float total = 0;
        for (size_t band = group.first; band < group.end; ++band) {
            // A band begins to count at 1e-5 of its group's power and counts fully at about 1e-4.
            // The constant in the width keeps the ramp from dividing by 0 in a silent group.
            const float weight = activity * ramp(power[band], 1e-5f * group_power,
                                                 kLeastPower + 9e-5f * group_power);
            // The sign is dropped, so it does not matter which channel leads or is louder. A
            // coherence of 0.87 at 10 bins per unit falls into bin 8, and anything from 10 up into
            // the last.
            const float bin = simd::clamp(std::abs(values[band]) * bins_per_unit, 0, kBins - 1);
            bins[static_cast<size_t>(bin)] += weight;
            total += weight;
        }
        // Weights that add up to more than 1 are scaled to a sum of 1. Smaller totals are left as
        // they are, so a faint group keeps a faint histogram.
        for (size_t bin = 0; bin < kBins; ++bin) bins[bin] /= std::max(total, 1.0f);
        bins += kBins;
    }
}

// The coherence of the three lowest runs of five bands, relative to that of all low bands.
void fill_relative_coherence(MiBinauralRow& row, const MiBands& power, const MiBands& coherence)
{
    constexpr size_t kRunBands = 5;
    constexpr float kFloor = 1e-10f;

    const float total_power = sum_of(power, {0, kHybridBands});
    MiBands weights{};
    MiBands weighted{};
    for (size_t band = 0; band < kLowBands; ++band) {
        weights[band] = ramp(power[band], 1e-6f * total_power, kLeastPower + 9.9e-5f * total_power);
        weighted[band] = weights[band] * coherence[band];
    }
    const auto mean_of = [&](Group group) {
        // The floor makes a run without any weight come out as 0.
        return sum_of(weighted, group) / (sum_of(weights, group) + kFloor);
    };
    const float overall = mean_of({0, kLowBands});
    // Written as a negation so that NaN also returns here, leaving the row's three values at 0.
    if (!(overall > 0)) return;
    // The row's width ends the loop after three runs, bands 0 to 14; bands 15 to 17 count only in
    // the overall mean. A run at 0.9 against 0.6 overall gives 1.5.
    for (size_t run = 0; kRelativeCoherence + run < kWidth; ++run) {
        row[kRelativeCoherence + run] =
            mean_of({run * kRunBands, (run + 1) * kRunBands}) / (overall + kFloor);
    }
}

}  // namespace

MiBinauralRow mi_binaural_row(const MiSpectrum& spectrum, const nuv_tvox_mi_capture& capture,
                              RateFamily family)
{
    // The last bins hold a quarter turn, full coherence and 20 dB.
    constexpr float kBinsPerTurn = 40;
    constexpr float kBinsPerCoherence = 10;
    constexpr float kBinsPerDecade = 5;

    // Copied because the squares are needed for weighting while the spectrum itself has to stay
    // unchanged.
    MiBands power = spectrum.magnitudes;
    for (float& value : power) value *= value;
    const FrameSums sums = sum_slots(capture);
    const MiBands turns = phases(sums, power, spectrum.exponent);
    const MiBands coherence = coherences(capture, sums);

    MiBinauralRow row{};
    fill_histograms(&row[kPhase], kLowGroups, power, turns, kBinsPerTurn);
    fill_histograms(&row[kCoherence], kLowGroups, power, coherence, kBinsPerCoherence);
    fill_histograms(&row[kLevelDifference], kHighGroups, power, level_differences(sums),
                    kBinsPerDecade);
    count_delays(row, turns, family);
    fill_relative_coherence(row, power, coherence);
    return row;
}

void summarise_binaural(const MiBinauralHistory& history, MiBinauralVector& out)
{
    const auto moments = plain_moments<kMiBinauralFrames>(
        [&](size_t i) -> const MiBinauralRow& { return history[i]; });
    // The means fill the first 100 places and the deviations the next 100, both in the column
    // order of the row.
    feature::put(out, 0, moments.mean);
    feature::put(out, kWidth, moments.deviation);
}

}  // namespace nuv
