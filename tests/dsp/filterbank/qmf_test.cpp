/*
 * Checks the QMF banks against a direct double-precision formula, against each other and by round
 * trips from analysis to synthesis. Most tests take their configurations from one list and run
 * noise through rigs, comparing within a tolerance where arithmetic differs and exactly where two
 * paths must give the same floats. The later tests cover what surrounds the filtering: sizes,
 * delays, refused configurations, and the history that can be saved, copied, cleared or
 * reconfigured. Because a bank remembers its input, a comparison needs either a new rig or two
 * rigs brought to the same history.
 */
#include <gtest/gtest.h>

#include <array>

#include "tests/dsp/filterbank/qmf_rig.h"

namespace test {
namespace {

constexpr int32_t kFullTwiddles = 1;

// Every prototype with every flavour that it allows.
std::vector<QmfConfig> all_configs()
{
// Turns each table entry into the first four fields of a QmfConfig; flavour and slots keep their
// defaults, and the loop below then sets the flavour.
#define CONFIG(name, periods, bands) {bands, periods, name##_vec_ana, name##_vec_syn},
    const QmfConfig prototypes[] = {TQS_QMF_PROTOTYPES(CONFIG)};
    std::vector<QmfConfig> configs;
    for (QmfConfig config : prototypes) {
        for (const int32_t flavour : {0, 8, kFullTwiddles}) {
            config.flavour = flavour;
            // Full twiddles are left out where the band count is no multiple of 32, as with 48,
            // which the banks refuse in that flavour.
            if (flavour != kFullTwiddles || config.bands % 32 == 0) configs.push_back(config);
        }
    }
    return configs;
}

testing::Message describe(const QmfConfig& config)
{
    return testing::Message() << config.bands << " bands, " << config.periods
                              << " periods, flavour " << config.flavour;
}

// Weights the latest samples with the prototype, folds them into 2 * bands sums and modulates each
// band directly. It is slow but keeps no state: each slot is computed from the whole signal, with
// silence before its start.
Slots analysis_by_formula(const QmfConfig& config, const Signal& in)
{
    const size_t bands = config.bands;
    const size_t length = config.analysis.size();
    // The phase reference of flavour 8 depends on the band count: 64 bands give 0.5 + 0.5 = 1, the
    // same as flavour 0, while 32 bands give 0.75.
    const double reference = config.flavour == 0   ? 1
                             : config.flavour == 8 ? 0.5 + config.bands / 128.0
                                                   : 1.5;
    const double gain = (config.flavour == kFullTwiddles ? -0.5 : 0.5) / config.bands;
    Slots out;
    for (size_t slot = 0; slot < in.size() / bands; ++slot) {
        std::vector<double> folded(2 * bands);
        for (size_t n = 0; n < length; ++n) {
            // Even stretches of `bands` samples fold onto the first half of `folded`, so with four
            // periods this negates that half and leaves the other as it is.
            const double sign = config.periods == 4 && n / bands % 2 == 0 ? -1 : 1;
            folded[n % (2 * bands)] +=
                sign * config.analysis[n] * windowed_sample(in, bands, slot, length, n);
        }
        for (uint32_t k = 0; k < bands; ++k) {
            std::complex<double> sum;
            // The modulation changes sign every 2 * bands samples, but the fold adds all stretches
            // alike, so any such alternation has to be in the coefficients already.
            for (uint32_t n = 0; n < 2 * bands; ++n)
                sum += folded[n] * half_turns(-(k + 0.5) * (n + reference) / config.bands);
            append(out, gain * sum);
        }
    }
    return out;
}

TEST(Qmf, AnalysisMatchesItsFormula)
{
    for (const QmfConfig& config : all_configs()) {
        SCOPED_TRACE(describe(config));
        // Twelve slots take four calls of three, so the history has to carry over between calls.
        const Signal in = noise(12 * config.bands, 1);
        EXPECT_LT(relative_difference(qmf_analysis(config, in), analysis_by_formula(config, in)),
                  1e-5);
    }
}

TEST(Qmf, BothPathsReconstructAndTheFamiliesAgree)
{
    for (const QmfConfig& config : all_configs()) {
        SCOPED_TRACE(describe(config));
        const float* analysis = config.analysis.data();
        const float* synthesis = config.synthesis.data();
        const Signal in = noise(120 * config.bands, 1);
        // With five periods and 64 bands this is 9 * 64 + 1 = 577, which analysis and synthesis
        // share as 288 and 289.
        const size_t delay = (2 * config.periods - 1) * config.bands + 1;
        EXPECT_EQ(TQS_qmf_analysisL_get_delay(AnalysisL(config, analysis).bank) +
                      TQS_qmf_synthesisL_get_delay(SynthesisL(config, synthesis).bank),
                  delay);

        const Slots slots = qmf_analysis(config, in);
        const Signal out = SynthesisL(config, synthesis).synthesise(TQS_Lqmf_synthesisCL, slots);
        EXPECT_LT(round_trip_error(out, in, delay), 2e-4);
        // Halving a float is exact, so the two outputs can be compared without a tolerance.
        EXPECT_EQ(SynthesisL(config, synthesis).synthesise(TQS_Lqmf_synthesisCL_Head1Bit, slots),
                  scaled(out, 0.5));

        const Signal real_slots = AnalysisL(config, analysis).run_real(TQS_Lqmf_analysisL, in);
        const Signal real_out =
            SynthesisL(config, synthesis).run_real(TQS_Lqmf_synthesisL, real_slots);
        EXPECT_LT(round_trip_error(real_out, in, delay), 2e-4);

        // The S family does not open with 48 bands, so there is nothing to compare.
        if (config.bands == 48) continue;
        // The two families must agree to the bit, each starting from an empty history.
        EXPECT_EQ(AnalysisS(config, analysis).analyse(TQS_CLqmf_analysisS, in), slots);
        EXPECT_EQ(SynthesisS(config, synthesis).synthesise(TQS_Sqmf_synthesisCL, slots), out);
        EXPECT_EQ(AnalysisS(config, analysis).run_real(TQS_Lqmf_analysisS, in), real_slots);
        EXPECT_EQ(SynthesisS(config, synthesis).run_real(TQS_Sqmf_synthesisL, real_slots),
                  real_out);
    }
}

TEST(Qmf, ConfinesAToneToItsBand)
{
    constexpr size_t kBand = 10;
    constexpr size_t kSlot = 11;
    // Bands 375 Hz wide put the centre of band 10 at 10.5 * 375 = 3937.5 Hz. Slot 11 is the last
    // of the twelve, so its window lies farthest from the silence before the tone.
    const Slots slots = qmf_analysis({}, tone(12 * 64, (kBand + 0.5) * 375, 1));
    const double centre = std::abs(value_at(slots, kSlot * 64 + kBand));
    EXPECT_NEAR(centre, 0.353, 0.002);
    for (size_t band = 0; band < 64; ++band) {
        if (band == kBand) continue;
        // Neighbouring bands overlap, so they may hold more of the tone than the rest.
        const bool is_adjacent = band == kBand - 1 || band == kBand + 1;
        EXPECT_LT(to_db(std::abs(value_at(slots, kSlot * 64 + band)) / centre),
                  is_adjacent ? -30 : -65)
            << band;
    }
}

TEST(Qmf, ReportsItsSizesAndDelays)
{
    using Sizes = std::array<uint32_t, 3>;
    const auto sizes = [](auto query, uint32_t bands, int32_t kind) {
        Sizes bytes{};
        query(bands, kind, &bytes[0], &bytes[1], &bytes[2]);
        return bytes;
    };
    EXPECT_EQ(sizes(TQS_qmf_analysisL_query_mem, 64, 2), (Sizes{2407, 1055, 127}));
    EXPECT_EQ(sizes(TQS_qmf_analysisL_query_mem, 128, 4), (Sizes{983, 543, 127}));
    EXPECT_EQ(sizes(TQS_qmf_synthesisL_query_mem, 48, 1), (Sizes{1759, 799, 127}));
    EXPECT_EQ(sizes(TQS_qmf_analysisS_query_mem, 16, 2), (Sizes{1255, 543, 119}));
    EXPECT_EQ(sizes(TQS_qmf_synthesisS_query_mem, 64, 0), (Sizes{1823, 1055, 119}));
    // A null prototype will do, as no signal is run. The temporary rig lives until the end of the
    // statement, so the bank is still there when its delay is read.
    EXPECT_EQ(TQS_qmf_analysisS_get_delay(AnalysisS({}, nullptr).bank), 288u);
    EXPECT_EQ(TQS_qmf_synthesisS_get_delay(SynthesisS({}, nullptr).bank), 289u);
    EXPECT_EQ(TQS_qmf_analysisL_get_max_filter_state_length(0), 448u);
}

TEST(Qmf, RefusesWhatWouldOverrunItsMemoryOrATable)
{
    // Fields not named keep their defaults, so 128 bands are refused here with five periods. 48
    // bands are fine in other flavours; it is the pairing with full twiddles that is refused.
    const QmfConfig refused[] = {{.bands = 128},
                                 {.bands = 0},
                                 {.bands = 24},
                                 {.periods = 6},
                                 {.periods = 0},
                                 {.bands = 48, .flavour = kFullTwiddles},
                                 {.bands = 16, .flavour = -1}};
    AnalysisL open({}, nullptr);
    for (const QmfConfig& config : refused) {
        SCOPED_TRACE(describe(config));
        EXPECT_EQ(AnalysisL(config, nullptr).bank, nullptr);
        EXPECT_EQ(SynthesisL(config, nullptr).bank, nullptr);
        // Reconfiguring has to turn down the same values as opening, as the bank stays in the
        // memory it was opened with.
        EXPECT_NE(tqs_qmf_analysisL_reconfig(open.bank, config.bands, 1, config.flavour,
                                             config.periods, nullptr),
                  0);
    }
    // Still the delay of 64 bands and five periods: the refused calls left the bank as it was.
    EXPECT_EQ(TQS_qmf_analysisL_get_delay(open.bank), 288u);
    EXPECT_EQ(AnalysisS({.bands = 48}, nullptr).bank, nullptr);
    EXPECT_EQ(SynthesisS({.bands = 48}, nullptr).bank, nullptr);
}

TEST(Qmf, HistoriesCanBeMovedAndCleared)
{
    for (const QmfConfig& config :
         {QmfConfig{}, QmfConfig{32, 4, tqs_qmf_filter_coeff_P4_32_vec_ana,
                                 tqs_qmf_filter_coeff_P4_32_vec_syn}}) {
        const Signal before = noise(12 * config.bands, 1, 1);
        const Signal later = noise(12 * config.bands, 1, 2);

        AnalysisL running(config, config.analysis.data());
        AnalysisL taking_over(config, config.analysis.data());
        const Slots first = running.analyse(TQS_CLqmf_analysisL, before);
        // Gives the second bank a different history, so that loading has to replace it.
        taking_over.analyse(TQS_CLqmf_analysisL, noise(3 * config.bands, 1, 3));
        Signal state(TQS_qmf_analysisL_get_filter_state_length(config.periods == 5, config.bands));
        TQS_Lunload_CLqmf_analysisL_filter_state(running.bank, state.data());
        // The history is the latest input, oldest sample first. The signal must be at least that
        // long: 768 samples against 576 for the default configuration.
        EXPECT_EQ(state, Signal(before.end() - std::ssize(state), before.end()));
        TQS_load_CLqmf_analysisL_filter_stateL(taking_over.bank, state.data());
        // Must come after the unloading, since it moves the history on.
        const Slots second = running.analyse(TQS_CLqmf_analysisL, later);
        EXPECT_EQ(taking_over.analyse(TQS_CLqmf_analysisL, later), second);
        TQS_qmf_analysisL_init(running.bank);
        EXPECT_EQ(running.analyse(TQS_CLqmf_analysisL, before), first);

        SynthesisL original(config, config.synthesis.data());
        SynthesisL copy(config, config.synthesis.data());
        const Signal start = original.synthesise(TQS_Lqmf_synthesisCL, first);
        TQS_qmf_synthesisL_copy_states(copy.bank, original.bank);
        // Two separate banks run here, so it does not matter which side is evaluated first.
        EXPECT_EQ(copy.synthesise(TQS_Lqmf_synthesisCL, second),
                  original.synthesise(TQS_Lqmf_synthesisCL, second));
        TQS_qmf_synthesisL_init(copy.bank);
        EXPECT_EQ(copy.synthesise(TQS_Lqmf_synthesisCL, first), start);
    }
}

TEST(Qmf, ReconfigKeepsTheHistoryOnlyWhileItsShapeStays)
{
    const QmfConfig config;
    // Exactly as long as the history of 64 bands and five periods, so the unloaded state can be
    // compared with the whole input.
    const Signal in = noise(9 * 64, 1);
    AnalysisL rig(config, config.analysis.data());
    const auto reconfig = [&](uint32_t bands, uint32_t periods) {
        EXPECT_EQ(tqs_qmf_analysisL_reconfig(rig.bank, bands, config.slots, 0, periods,
                                             config.analysis.data()),
                  0);
    };
    const Slots fresh = rig.analyse(TQS_CLqmf_analysisL, in);

    reconfig(64, 5);
    Signal state(in.size());
    TQS_Lunload_CLqmf_analysisL_filter_state(rig.bank, state.data());
    EXPECT_EQ(state, in);

    for (const auto& [bands, periods] : {std::pair{32u, 5u}, {64u, 4u}}) {
        reconfig(bands, periods);
        // Going to another shape and back must leave an empty history. Had the old samples
        // survived, the output would differ from the first run.
        reconfig(64, 5);
        EXPECT_EQ(rig.analyse(TQS_CLqmf_analysisL, in), fresh);
    }
}

TEST(Qmf, RealPathSpacesItsSlotsByTheIncrement)
{
    constexpr uint32_t kIncrement = 70;
    // All twelve slots go in one call. The rig's run_real would not do here, as it expects as many
    // slot values as samples.
    const QmfConfig config{.slots = 12};
    const Signal in = noise(12 * 64, 1);
    AnalysisL analysis(config, config.analysis.data());
    SynthesisL synthesis(config, config.synthesis.data());
    TQS_qmf_analysisL_set_slot_increment(analysis.bank, kIncrement);
    TQS_qmf_synthesisL_set_slot_increment(synthesis.bank, kIncrement);

    Signal slots(12 * kIncrement, 7);
    Signal out(in.size());
    TQS_Lqmf_analysisL(analysis.bank, slots.data(), in.data());
    TQS_Lqmf_synthesisL(synthesis.bank, out.data(), slots.data());
    // Each slot fills 64 of its 70 floats; index 69 is the last of the gap after the first slot
    // and must keep its fill value.
    EXPECT_EQ(slots[kIncrement - 1], 7);
    EXPECT_LT(round_trip_error(out, in, 577), 2e-4);
}

}  // namespace
}  // namespace test
