/*
 * Feeds the regulator constant band levels until its gains settle, then compares them with values
 * that follow from the thresholds. Each test sets up a Bench, changes its settings and inputs,
 * calls run and reads the gains, levels and meter that the last block left. The regulator state
 * lives in the bench and carries over between runs, so the tests of recovery, onsets and sibilants
 * depend on the order of their runs. Where two settings are compared, each gets a bench of its
 * own.
 */
#include "postproc/leveling/regulator/regulator.h"

#include <gtest/gtest.h>

#include <vector>

namespace nuv {
namespace {

constexpr int kSettled = 1500;  // blocks

BandValues flat_db(double decibels)
{
    return uniform_bands(db_to_level(decibels));
}

// A regulator whose input levels are as it detects them.
struct Bench {
    explicit Bench(bool is_full, uint32_t sample_rate = 48000)
        : state(make_regulator(*find_rate_config(sample_rate, 0)))
    {
        set_regulator_mode(state, is_full);
        // In full mode a steady band at 0 dB comes down to the second of these, -20 dB. Most
        // expected gains below start from that.
        settings.thresholds = {flat_db(-32), flat_db(-20), {}};
        settings.distortion_slope = db_to_level(0.5);
    }

    void run(const std::vector<BandValues>& input, int blocks, float limiter_gain = 0)
    {
        for (int block = 0; block < blocks; ++block) {
            // Copied anew for each block because the regulator applies its gains to these levels.
            // Without the copy the cut would pile up from block to block.
            levels = input;
            // The gains start from zero each time, so what is read afterwards is the work of the
            // last block alone.
            gains.assign(input.size(), {});
            RegulatedChannels channels;
            for (; channels.count < input.size(); ++channels.count) {
                channels.levels[channels.count] = &levels[channels.count];
                channels.gains[channels.count] = &gains[channels.count];
                // The detector reads the untouched input and not the levels that are being
                // changed.
                channels.detector_levels[channels.count] = &input[channels.count];
            }
            NUV_TVOX_PVT_level_analysis_process(state, settings, inputs, channels, limiter_gain,
                                                meter);
        }
    }

    double gain_db(unsigned band, unsigned channel = 0) const
    {
        // One unit of level is 130 dB. There is nothing to read before the first run, as the gains
        // are still empty.
        return gains[channel][band] * 130.0;
    }

    nuv_tvox_regulator_state state;
    RegulatorSettings settings;
    nuv_tvox_regulator_inputs inputs{};
    RegulatorMeter meter;
    std::vector<BandValues> levels;
    std::vector<BandValues> gains;
};

TEST(Regulator, ReducedModeHoldsFlatLevelsAtNineDecibels)
{
    // The limit sets in gradually: 9 dB is already lowered by 3, while 21 and 40 dB both end at 9.
    const double cases[][2] = {{-60, 0}, {-3.1, 0}, {9, -3}, {21, -12}, {40, -31}};  // level, gain
    for (const uint32_t sample_rate : kBaseRates) {
        for (const auto& row : cases) {
            SCOPED_TRACE(row[0]);
            Bench bench(false, sample_rate);
            bench.inputs.headroom = db_to_level(6);
            bench.inputs.detection_offset = db_to_level(20);
            // The headroom of 6 dB and the offset of 20 dB add up to the 26 dB taken off here, so
            // the regulator sees row[0]. The gains are read from the quiet first channel, which
            // must follow the loud second one.
            bench.run({flat_db(-100), flat_db(row[0] - 26)}, kSettled);
            for (const unsigned band : {0, 9, 18}) EXPECT_NEAR(bench.gain_db(band), row[1], 0.1);
            EXPECT_NEAR(bench.levels[1][9] * 130, row[0] - 26 + row[1], 0.1);
            // The meter counts in sixteenths of a dB.
            EXPECT_NEAR(bench.meter.arrays[0][9] / 16.0, row[1], 0.15);
            EXPECT_NEAR(bench.meter.levels[9] / 16.0, row[0], 0.15);
        }
    }
}

TEST(Regulator, ALoudBandTakesTheOthersAlongUnlessItIsIsolated)
{
    BandValues input = flat_db(-60);
    input[8] = 0;
    const auto run = [&](bool isolated, float timbre_preservation) {
        Bench bench(true);
        bench.settings.thresholds.isolated[8] = isolated;
        bench.inputs.timbre_preservation = timbre_preservation;
        bench.run({input}, kSettled);
        EXPECT_NEAR(bench.gain_db(8), -20, 0.1);
        return bench;
    };
    const Bench alone = run(true, 1);
    EXPECT_NEAR(alone.gain_db(7), 0, 0.01);
    EXPECT_NEAR(alone.gain_db(15), 0, 0.01);

    const Bench spread = run(false, 0);
    // The direct neighbour follows with a third of the cut, about -6.7 dB, while a band seven
    // places away stays as it was.
    EXPECT_NEAR(spread.gain_db(7), -20 * 0.333, 0.1);
    EXPECT_NEAR(spread.gain_db(15), 0, 0.01);

    // Timbre preservation carries the cut to distant bands too, but not out of an isolated band,
    // as the first case shows.
    EXPECT_LT(run(false, 1).gain_db(15), -1);
}

TEST(Regulator, OverdriveAndPostgainMoveTheTunedThresholds)
{
    Bench bench(true);
    bench.inputs.overdrive = db_to_level(5);
    bench.inputs.postgain = db_to_level(2);
    bench.run({flat_db(10)}, kSettled);
    // Overdrive lifts the threshold from -20 to -15 dB and postgain lowers it to -17 dB, so an
    // input of 10 dB loses 27 dB.
    EXPECT_NEAR(bench.gain_db(5), -30 + 5 - 2, 0.1);
}

TEST(Regulator, GivesWayToABusyLimiterAndRecovers)
{
    Bench bench(false);
    bench.run({flat_db(25)}, 100, db_to_level(-0.9));
    // A limiter gain of -0.9 dB changes nothing: 25 - 16 is the usual 9 dB.
    EXPECT_NEAR(bench.gain_db(5), -16, 0.1);
    bench.run({flat_db(25)}, 100, db_to_level(-6));
    EXPECT_LT(bench.gain_db(5), -20);
    // The limiter gain is back at its default of zero, and the extra cut has to fade out in the
    // same state.
    bench.run({flat_db(25)}, 2 * kSettled);
    EXPECT_NEAR(bench.gain_db(5), -16, 0.1);
}

TEST(Regulator, StressLowersTheThresholdsOnlyWhereDistortionIsUnmasked)
{
    BandValues bass_tone = flat_db(-100);
    bass_tone[3] = 0;
    const struct {
        BandValues input;
        bool frozen;
        // The stress amount of 10 dB moves the threshold from -20 to -30 dB. A lone bass tone gets
        // all of it, a flat spectrum masks the distortion and gets none, and freezing applies it
        // in spite of the masking.
        double gain_db;
    } cases[] = {{bass_tone, false, -30}, {flat_db(0), false, -20}, {flat_db(0), true, -30}};
    for (const auto& row : cases) {
        Bench bench(true);
        bench.settings.stress_count = 1;
        bench.settings.stress_amounts[0] = db_to_level(10);
        bench.settings.freeze_stress = row.frozen;
        bench.run({row.input}, kSettled);
        EXPECT_NEAR(bench.gain_db(3), row.gain_db, 0.1);
    }
}

TEST(Regulator, ABroadbandOnsetRelievesTheStressAtOnce)
{
    BandValues bass_tone = flat_db(-100);
    bass_tone[3] = db_to_level(-30);
    Bench bench(true);
    bench.settings.stress_count = 1;
    bench.run({bass_tone}, 200);
    // Relief near 0 leaves the stress in force, and near 1 lifts it.
    EXPECT_LT(bench.state.stress.relief()[15], 0.01);
    bench.run({flat_db(-40)}, 2);
    EXPECT_GT(bench.state.stress.relief()[15], 0.9);
}

TEST(Regulator, OneStressAmountPerChannelRegulatesThemSeparately)
{
    for (const unsigned channels : {2, 3, 5}) {
        Bench bench(true);
        // The amounts apply per channel only if there are as many as channels. Three channels with
        // two amounts, and five with the capped count, fall back to one common regulation with the
        // first amount, which is 0.
        bench.settings.stress_count = std::min(channels == 3 ? 2 : channels, kRegulatorChannels);
        std::vector<BandValues> input(channels, flat_db(0));
        bench.settings.stress_amounts = {0, db_to_level(10)};
        // The flat input would otherwise mask the distortion, and the second amount would not
        // show.
        bench.settings.freeze_stress = true;
        bench.run(input, kSettled);
        EXPECT_NEAR(bench.gain_db(5, 0), -20, 0.1);
        EXPECT_NEAR(bench.gain_db(5, 1), channels == 2 ? -30 : -20, 0.1);
        EXPECT_EQ(bench.meter.array_count, channels == 2 ? 2u : 1u);
    }
}

TEST(Regulator, CutsASibilantButNotAFlatHit)
{
    BandValues vowel = flat_db(-65);
    std::fill_n(vowel.begin(), 8, db_to_level(-25));
    BandValues sibilant = flat_db(-50);
    std::fill_n(&sibilant[13], 4, db_to_level(-5));
    BandValues hit = flat_db(-40);
    std::fill(&hit[8], hit.end(), db_to_level(-5));

    const auto extra_cut_db = [&](const BandValues& event) {
        double gains[2];
        // The sibilant is also above the threshold, so the regulator cuts it either way.
        // Subtracting the run without the sibilance stage leaves only what that stage adds.
        for (const bool enable : {false, true}) {
            Bench bench(true);
            bench.settings.sibilance_enable = enable;
            bench.settings.sibilance_count = 1;
            bench.settings.sibilance_amounts[0].fill(db_to_level(-8));
            bench.run({vowel}, 300);
            // Two blocks only: the cut has to come at once, on a state settled by the vowel.
            bench.run({event}, 2);
            gains[enable] = bench.gain_db(14);
        }
        return gains[1] - gains[0];
    };
    EXPECT_NEAR(extra_cut_db(sibilant), -8, 0.1);
    EXPECT_NEAR(extra_cut_db(hit), 0, 0.01);
}

}  // namespace
}  // namespace nuv
