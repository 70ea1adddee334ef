/*
 * Tests the modulated filter bank, whose analysis turns each slot of real samples into complex
 * sub-bands and whose synthesis turns them back. run_bank drives both directions for several
 * channels through tables of slot and channel pointers, and splits the signal over two calls so
 * that the history in the bank's memory must carry across. Matching pairs are judged by how well
 * they restore their input after a known delay. A small twelve-band fixture with a random
 * prototype checks single directions against their written-out formulas.
 */
#include "zepdec/dsp/modulated_filterbank.h"

#include <gtest/gtest.h>

#include "tests/dsp/filterbank/qmf_rig.h"

namespace test {
namespace {

// Views of a prototype filter and its twiddles; the arrays must outlive it. The accessors undo the
// interleaving by four that the library's tables use, so the formulas can index by segment and
// phase.
struct Tables {
    std::span<const float> prototype;
    std::span<const float> twiddles;

    uint32_t bands() const { return static_cast<uint32_t>(twiddles.size() / 2); }
    double tap(size_t segment, size_t phase) const
    {
        // Each group of four phases takes 40 floats, four for each of ten segments: segment 2,
        // phase 5 is at 40 + 8 + 1 = 49.
        return prototype[phase / 4 * 40 + segment * 4 + phase % 4];
    }
    std::complex<double> twiddle(size_t phase) const
    {
        // Each group holds four real parts, then four imaginary ones: phase 5 is at 9 and 13.
        return {twiddles[phase / 4 * 8 + phase % 4], twiddles[phase / 4 * 8 + 4 + phase % 4]};
    }
};

const Tables kMainRoad{TQS_MFB_P10KM_P64SFZ301_LEGACY, TQS_MFB_TWID64O};

// The [slot][channel] pointers into one signal for each channel.
template <class T>
struct SlotTable {
    // Keeps addresses inside the channels' own storage, so the signals must not be resized or
    // destroyed while the table is in use.
    SlotTable(Channels& channels, size_t slots, size_t bands)
    {
        for (size_t slot = 0; slot < slots; ++slot) {
            for (Signal& channel : channels)
                cells.push_back(reinterpret_cast<T*>(channel.data()) + slot * bands);
        }
        // Rows point into cells, so they can only be taken once cells has stopped growing.
        rows = row_pointers(cells.data(), slots, channels.size());
    }

    std::vector<T*> cells;
    std::vector<T**> rows;
};

// Runs a fresh bank over whole signals in two calls, between which `pause` may act on the bank.
template <class Out, class In, class Bank, class Run, class Pause>
Channels run_bank(Bank* bank, Run run, const Tables& tables, Channels in, size_t scratch_bytes,
                  Pause pause)
{
    const uint32_t bands = tables.bands();
    const auto channels = static_cast<uint32_t>(in.size());
    // Sizes are in floats while a slot counts values of type In, so complex input gives half as
    // many slots per float: 7680 floats in 64 bands are 60 slots.
    const auto slots = static_cast<uint32_t>(in[0].size() * sizeof(float) / sizeof(In) / bands);
    Channels out(channels, Signal(slots * bands * sizeof(Out) / sizeof(float)));
    const GuardedMemory scratch(scratch_bytes, 0xFF, 1);
    const SlotTable<In> from(in, slots, bands);
    const SlotTable<Out> to(out, slots, bands);
    const auto call = [&](uint32_t first, uint32_t count) {
        // Only the pointer rows advance between calls; the bank itself remembers the earlier
        // samples.
        run(bank, tables.prototype.data(), tables.twiddles.data(), scratch.data(), channels, count,
            bands, &to.rows[first], &from.rows[first]);
    };
    call(0, slots / 2);
    pause(bank);
    // The second call takes the remainder, so an odd number of slots is covered too.
    call(slots / 2, slots - slots / 2);
    return out;
}

// Sets up a fresh analysis bank in memory of the queried size and runs it over the channels. A
// reset_channel of 0 or more clears the history of that channel halfway through; the default of -1
// clears none.
template <class Run>
Channels analyse(Run run, const Tables& tables, const Channels& in, int reset_channel = -1)
{
    const auto channels = static_cast<uint32_t>(in.size());
    const uint32_t bands = tables.bands();
    const GuardedMemory memory(TQS_mfb_p10km_analysisL_query_mem(channels, 0, bands), 0xFF, 1);
    return run_bank<tqs_cplx, float>(
        TQS_CLmfb_p10km_analysisL_init(channels, 0, bands, memory.data()), run, tables, in,
        TQS_mfb_p10km_analysisL_query_scratch(0, 0, bands), [&](auto* bank) {
            if (reset_channel >= 0)
                TQS_mfb_p10km_analysisL_reset_channel(bank, bands, reset_channel);
        });
}

// The mirror of analyse: complex slots go in, real samples come out, and nothing happens between
// the two calls.
Channels synthesise(tqs_mfb_synthesis* run, const Tables& tables, const Channels& in)
{
    const auto channels = static_cast<uint32_t>(in.size());
    const uint32_t bands = tables.bands();
    const GuardedMemory memory(TQS_mfb_p10km_synthesisCL_query_mem(channels, 0, bands), 0xFF, 1);
    return run_bank<float, tqs_cplx>(
        TQS_Lmfb_p10km_synthesisCL_init(channels, 0, bands, memory.data()), run, tables, in,
        TQS_mfb_p10km_synthesisCL_query_scratch(0, 0, bands), [](auto*) {});
}

TEST(ModulatedFilterbank, PairsReconstructEveryChannel)
{
    constexpr auto* kPlain = TQS_CLmfb_p10km_analysisL;
    constexpr auto* kLegacy = TQS_CLmfb_p10km_analysisL_legacy;
    // Each row names an analysis, a synthesis, the tables they share, and the delay in samples and
    // gain of the round trip. The extra-latency form adds one sample, 577 against 576, and the
    // pairs using even_2 return the signal with its sign flipped.
    const struct {
        tqs_mfb_analysis* analysis;
        tqs_mfb_synthesis* synthesis;
        Tables tables;
        size_t delay;
        double gain;
    } pairs[] = {
        {kLegacy, TQS_Lmfb_p10km_synthesisCL_legacy_extra_latency, kMainRoad, 577, 1},
        {kLegacy, TQS_Lmfb_p10km_synthesisCL_legacy, kMainRoad, 576, 1},
        {kLegacy,
         TQS_Lmfb_p10km_synthesisCL_legacy,
         {TQS_MFB_P10KM_P64SFZ301, TQS_MFB_TWID64E},
         576,
         1},
        {kPlain,
         TQS_Lmfb_p10km_synthesisCL_symmetric,
         {TQS_MFB_P10KM_P64SFZ301, TQS_MFB_TWID64E},
         576,
         1},
        {kPlain,
         TQS_Lmfb_p10km_synthesisCL_symmetric,
         {TQS_MFB_P10KM_P64SFZ301, TQS_MFB_TWID64O},
         576,
         1},
        {kPlain,
         TQS_Lmfb_p10km_synthesisCL_even_0,
         {TQS_MFB_P10KM_P4_319SC, TQS_MFB_TWID64E},
         256,
         1},
        {kPlain,
         TQS_Lmfb_p10km_synthesisCL_even_2,
         {TQS_MFB_P10KM_P4_319SC, TQS_MFB_TWID64O},
         256,
         -1},
        {kPlain,
         TQS_Lmfb_p10km_synthesisCL_even_2,
         {TQS_MFB_P10KM_P4_319SC_128M, TQS_MFB_TWID128E},
         512,
         -1},
        {kPlain,
         TQS_Lmfb_p10km_synthesisCL_even_0,
         {TQS_MFB_P10KM_P4_319SC_256M, TQS_MFB_TWID256E},
         1024,
         1},
    };
    for (const auto& pair : pairs) {
        SCOPED_TRACE(&pair - pairs);
        // The two channels carry different noise, so a mix-up between them would show as an error.
        const Channels in{noise(60 * pair.tables.bands(), 1, 1),
                          noise(60 * pair.tables.bands(), 1, 2)};
        const Channels out =
            synthesise(pair.synthesis, pair.tables, analyse(pair.analysis, pair.tables, in));
        for (const size_t channel : {0, 1}) {
            EXPECT_LT(round_trip_error(out[channel], in[channel], pair.delay, pair.gain), 3e-4);
        }
    }
}

TEST(ModulatedFilterbank, ContinuesTheDecodersQmfAnalysis)
{
    // With these tables, the legacy analysis must give the same slots as the decoder's own QMF
    // analysis, and its synthesis must accept those slots as input.
    const Signal in = noise(60 * 64, 1);
    const Slots slots = qmf_analysis({}, in);
    EXPECT_LT(max_difference(analyse(TQS_CLmfb_p10km_analysisL_legacy, kMainRoad, {in})[0], slots),
              1e-6);
    const Signal out =
        synthesise(TQS_Lmfb_p10km_synthesisCL_legacy_extra_latency, kMainRoad, {slots})[0];
    EXPECT_LT(round_trip_error(out, in, 577), 3e-4);
}

// Twelve bands leave half a vector over on targets with eight lanes.
struct TwelveBands : testing::Test {
    static constexpr uint32_t kBands = 12;
    static constexpr uint32_t kSlots = 24;

    TwelveBands()
    {
        for (uint32_t phase = 0; phase < kBands; ++phase) {
            const std::complex<double> twiddle = half_turns(-0.5 * phase / kBands);
            // Written in the layout that Tables::twiddle reads back: four real parts, then four
            // imaginary ones.
            twiddles[phase / 4 * 8 + phase % 4] = static_cast<float>(twiddle.real());
            twiddles[phase / 4 * 8 + 4 + phase % 4] = static_cast<float>(twiddle.imag());
        }
    }

    // The prototype is noise, so these banks cannot restore a signal and are compared with
    // formulas instead. The tables member views the two arrays above it, so it must be declared
    // after them; the constructor then fills the twiddles in place.
    Signal prototype = noise(10 * kBands, 1, 5);
    Signal twiddles = Signal(2 * kBands);
    Tables tables{prototype, twiddles};
    Signal in = noise(kSlots * kBands, 1);
};

TEST_F(TwelveBands, PlainAnalysisMatchesItsFormula)
{
    Slots expected;
    for (uint32_t slot = 0; slot < kSlots; ++slot) {
        for (uint32_t k = 0; k < kBands; ++k) {
            std::complex<double> sum;
            // The window spans ten slots, 120 samples here; n / kBands gives the segment and n %
            // kBands the phase.
            for (uint32_t n = 0; n < 10 * kBands; ++n) {
                sum += tables.tap(n / kBands, n % kBands) *
                       windowed_sample(in, kBands, slot, 10 * kBands, n) *
                       half_turns(-(k + 0.5) * (n + kBands) / kBands);
            }
            append(expected, sum * (-0.5 / kBands));
        }
    }
    EXPECT_LT(relative_difference(analyse(TQS_CLmfb_p10km_analysisL, tables, {in})[0], expected),
              1e-5);
}

TEST_F(TwelveBands, EvenSynthesesMatchTheirFormula)
{
    const Slots slots = noise(2 * kSlots * kBands, 1);
    // One phase of the inverse transform for a slot. Even sub-bands enter conjugated and turn
    // backwards, odd ones enter as they are and turn forwards, and the twiddle is applied to the
    // sum.
    const auto modulated = [&](size_t slot, uint32_t phase) {
        std::complex<double> sum;
        for (uint32_t i = 0; i < kBands / 2; ++i) {
            sum += std::conj(value_at(slots, slot * kBands + 2 * i)) *
                   half_turns(-2.0 * i * phase / kBands);
            sum += value_at(slots, slot * kBands + 2 * i + 1) *
                   half_turns(2.0 * (i + 1) * phase / kBands);
        }
        return sum * tables.twiddle(phase);
    };
    // Variant r is expected to equal variant 0 with its modulated values turned by r quarter
    // turns, so even_2 is its negative.
    tqs_mfb_synthesis* const variants[] = {
        TQS_Lmfb_p10km_synthesisCL_even_0, TQS_Lmfb_p10km_synthesisCL_even_1,
        TQS_Lmfb_p10km_synthesisCL_even_2, TQS_Lmfb_p10km_synthesisCL_even_3};
    for (int turns = 0; turns < 4; ++turns) {
        Signal expected;
        for (size_t slot = 0; slot < kSlots; ++slot) {
            for (uint32_t phase = 0; phase < kBands; ++phase) {
                double sum = 0;
                for (size_t delay = 0; delay < 10 && delay <= slot; ++delay) {
                    const std::complex<double> value =
                        half_turns(turns / 2.0) * modulated(slot - delay, phase);
                    // Over successive delays the terms are +re, +im, -re, -im, each times 2: twice
                    // the real part of the value after a further -90 degree turn per slot. The
                    // prototype is read backwards in both segment and phase.
                    sum += (delay % 4 < 2 ? 2 : -2) * tables.tap(9 - delay, kBands - 1 - phase) *
                           (delay % 2 == 0 ? value.real() : value.imag());
                }
                expected.push_back(static_cast<float>(sum));
            }
        }
        EXPECT_LT(relative_difference(synthesise(variants[turns], tables, {slots})[0], expected),
                  1e-5)
            << turns;
    }
}

TEST_F(TwelveBands, PostTwiddlesRotateTheLegacySpectrum)
{
    // kBands floats make six complex factors, two for each of three groups.
    const Slots factors = noise(kBands, 1, 9);
    const Slots legacy = analyse(TQS_CLmfb_p10km_analysisL_legacy, tables, {in})[0];
    constexpr std::complex<double> j{0, 1};
    Slots expected;
    for (size_t slot = 0; slot < kSlots; ++slot) {
        for (size_t i = 0; i < kBands / 2; ++i) {
            const auto front = std::conj(j * value_at(legacy, slot * kBands + 2 * i));
            const auto back = -j * value_at(legacy, slot * kBands + 2 * i + 1);
            const bool is_lower = i < kBands / 4;
            // Positions 0 to 5 use groups 0, 1, 2, 2, 1, 0, so a factor pair serves a position and
            // its mirror image.
            const size_t group = is_lower ? i : kBands / 2 - 1 - i;
            const auto first = value_at(factors, 2 * group);
            const auto second = value_at(factors, 2 * group + 1);
            // With v and w the even and odd legacy values, the lower half comes to -first * v and
            // -second * w. The upper half gives j * conj(second) * v and j * conj(first) * w, with
            // the two factors swapped.
            append(expected, is_lower ? j * first * std::conj(front) : std::conj(second * front));
            append(expected, (is_lower ? -j * second : -std::conj(first)) * back);
        }
    }
    // Inserts the factors after the twiddles, so that analyse can call this variant with the same
    // argument list as the others.
    const auto twiddled = [&](auto* bank, const float* taps, const float* pre_twiddles,
                              auto... rest) {
        TQS_CLmfb_p10km_analysisL_legacy_twiddle(bank, taps, pre_twiddles, factors.data(), rest...);
    };
    EXPECT_LT(relative_difference(analyse(twiddled, tables, {in})[0], expected), 1e-6);
}

TEST_F(TwelveBands, ResetSilencesThePastOfOneChannel)
{
    // Three identical channels, with only the middle one reset at the halfway point.
    const Channels out = analyse(TQS_CLmfb_p10km_analysisL, tables, {in, in, in}, 1);
    const Signal second_half(in.begin() + kSlots / 2 * kBands, in.end());
    const Slots undisturbed = analyse(TQS_CLmfb_p10km_analysisL, tables, {in})[0];
    // The neighbours must match an undisturbed run exactly, so the reset may not touch their
    // history.
    EXPECT_EQ(out[0], undisturbed);
    EXPECT_EQ(out[2], undisturbed);
    // From slot 12 on, the reset channel must act like a new bank that was fed only the second
    // half. The skipped 288 floats are 12 slots of 12 complex bands.
    EXPECT_EQ(max_difference(after(out[1], kSlots * kBands),
                             analyse(TQS_CLmfb_p10km_analysisL, tables, {second_half})[0]),
              0);
}

TEST(ModulatedFilterbank, ReportsItsSizes)
{
    // Pins exact byte counts, so a change to the size of a bank's memory or scratch shows up here.
    EXPECT_EQ(TQS_mfb_p10km_analysisL_query_mem(12, 0, 64), 28202u);
    EXPECT_EQ(TQS_mfb_p10km_synthesisCL_query_mem(1, 0, 128), 4725u);
    EXPECT_EQ(TQS_mfb_p10km_synthesisCL_query_scratch(0, 0, 64), 1055u);
}

}  // namespace
}  // namespace test
