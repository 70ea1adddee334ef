// The leveler and the intelligent equalizer, fed with band levels.
#include "postproc/leveling/volume/volume_block.h"

#include <gtest/gtest.h>

#include "postproc/leveling/volume/late_volume.h"
#include "postproc/wrapper/drc_presets.h"
#include "tests/postproc/leveling/level_rig.h"

namespace {

using namespace nuv;
using namespace test;

// Feeds synthetic band levels to the volume block one block at a time and checks the band gains,
// the silence flag, the steering weight and the gain budget that come back. The volume block keeps
// its state from one run to the next, so the tests shape a history first, usually through
// settle_on, and then look at how the following blocks react. Some tests compare a rig with an
// undisturbed twin instead of with fixed numbers. Where one gain stands for the whole spectrum, it
// is taken from band 8.
constexpr size_t kMidBand = 8;

// The constructor has already started the volume block with the leveler and its compressor on.
// Tests change single settings afterwards, but one that replaces params.volume as a whole starts
// the block again.
struct VolumeRig : LevelRig {
    explicit VolumeRig(uint32_t sample_rate = 48000) : LevelRig(sample_rate)
    {
        params.volume.leveler_enable = params.volume.leveler_compressor_enable = true;
        start(volume);
    }

    // Each entry of `levels` is one group, and the gains in the result follow the same order, so
    // gains[0] belongs to the first entry.
    VolumeResult run(std::initializer_list<BandValues> levels)
    {
        Block next = block();
        const VolumeResult result =
            NUV_TVOX_PVT_volume_process(volume, next, groups(levels).levels);
        // The Block is local to this call, so what is left in its budget is copied out. Each run
        // overwrites the figure of the one before.
        remaining = next.budget.remaining;
        return result;
    }

    // The gains in dB, averaged over the last quarter of a restless programme.
    PerBand<double> settle_on(double decibels, double seconds = 40)
    {
        PerBand<double> mean{};
        const size_t quarter = blocks(seconds / 4);
        // Of four equal quarters only the last is summed, so 40 s give 30 s to settle and 10 s of
        // average. The state and the position in the programme carry over to the next call. With a
        // quarter of 0 blocks nothing would run and the result would be 0 dB in every band.
        for (size_t index = 0; index < 4 * quarter; ++index) {
            const BandValues gains = run({programme.next(decibels)}).gains[0].values();
            for (size_t band = 0; index >= 3 * quarter && band < mean.size(); ++band) {
                mean[band] += in_db(gains[band]) / static_cast<double>(quarter);
            }
        }
        return mean;
    }

    VolumeBlock volume;
    RestlessSpectrum programme;
    float remaining = 0;
};

TEST(Leveler, BringsProgrammes40DbApartWithin10DbAtEveryRate)
{
    // The expected gains put the outputs between -55 + 10.6 = -44.4 dB and -15 - 22.9 = -37.9 dB,
    // 6.5 dB apart for inputs that lie 40 dB apart.
    const std::pair<double, double> cases[] = {
        {-55, 10.6}, {-45, 1.5}, {-35, -4.1}, {-25, -13.4}, {-15, -22.9}};
    for (const uint32_t rate : {48000, 44100, 32000}) {
        std::vector<double> outputs;
        for (const auto& [level, expected_gain] : cases) {
            const double gain = VolumeRig(rate).settle_on(level)[kMidBand];
            EXPECT_NEAR(gain, expected_gain, 1.5) << rate << " Hz, " << level << " dB";
            outputs.push_back(level + gain);
        }
        EXPECT_LT(std::ranges::max(outputs) - std::ranges::min(outputs), 10);
    }
}

TEST(Leveler, TheAmountSetsTheRatioAndTheCompressorSwitchAllowsCuts)
{
    // The sign is turned, so a cut counts as positive dB.
    const auto cut = [](int amount, bool compressor) {
        VolumeRig rig;
        rig.params.volume.leveler_amount = amount;
        rig.params.volume.leveler_compressor_enable = compressor;
        return -rig.settle_on(-15)[kMidBand];
    };
    // Amount 0 is 2:1 twice over: the programme gain takes half of the excess, and the compressor
    // half of what that leaves. Each counts from the middle of its knee.
    constexpr double kPrimaryKneeDb = 2.0;
    constexpr double kSecondaryKneeDb = 5.1;
    // The cut at amount 10 is taken as the whole excess. If it were 22 dB, the programme gain
    // would take (22 - 2) / 2 = 10 dB and the compressor (22 - 10 - 5.1) / 2 = 3.45 dB, so amount
    // 0 should cut 13.45 dB.
    const double excess = cut(10, true);
    const double programme_cut = (excess - kPrimaryKneeDb) / 2;
    const double compressor_cut = (excess - programme_cut - kSecondaryKneeDb) / 2;
    EXPECT_NEAR(cut(0, true), programme_cut + compressor_cut, 0.5);
    // Without the compressor hardly any of the cut remains, however loud the programme is against
    // the target.
    EXPECT_NEAR(cut(7, false), 0.75, 0.1);
}

TEST(Leveler, ASteadySoundIsNotPulledUp)
{
    // The restless programme at this same level is raised by about 10.6 dB. Here the levels never
    // move, and the gain has to stay at 0 dB from the first block on, not just after settling.
    VolumeRig rig;
    for (size_t index = 0; index < rig.blocks(20); ++index) {
        ASSERT_NEAR(in_db(rig.run({flat(-55)}).gains[0].values()[kMidBand]), 0, 0.1);
    }
}

TEST(Leveler, CatchesASuddenLoudPassageWithin50Ms)
{
    VolumeRig rig;
    const double before = rig.settle_on(-50)[kMidBand];
    // The average covers the last quarter of 70 ms, so it starts about 52 ms after the jump of 30
    // dB. By then the gain must have dropped by more than 15 dB.
    EXPECT_LT(rig.settle_on(-20, 0.07)[kMidBand], before - 15);
}

TEST(Leveler, KeepsTheBalanceOfTheGroups)
{
    VolumeRig rig;
    VolumeResult result;
    for (size_t index = 0; index < rig.blocks(20); ++index) {
        const BandValues centre = rig.programme.next(-20);
        // Levels are logarithmic, so subtracting db_to_level(10) makes a group 10 dB quieter in
        // all bands. Levelled on their own, the quieter groups would get clearly higher gains than
        // the centre.
        result = rig.run({centre, (BandVector(centre) - db_to_level(10)).values(),
                          (BandVector(centre) - db_to_level(20)).values()});
    }
    // These are the gains of the last block alone, not an average.
    const double centre_gain = in_db(result.gains[0].values()[kMidBand]);
    EXPECT_LT(centre_gain, -10);
    EXPECT_NEAR(in_db(result.gains[1].values()[kMidBand]), centre_gain, 2);
    EXPECT_NEAR(in_db(result.gains[2].values()[kMidBand]), centre_gain, 3);
}

TEST(Leveler, AProfileReplacesTheCurvesAndTheTarget)
{
    const auto gain = [](size_t preset, double level) {
        VolumeRig rig;
        rig.call.drc_profile = korva::kDrcPresets[preset];
        const double result = rig.settle_on(level, 20)[kMidBand];
        EXPECT_NEAR(in_db(rig.remaining), 11, 0.01);  // from -31 up to -20 dB
        return result;
    };
    // Preset 0 leaves alone a programme that the curves chosen by amount cut by about 22.9 dB, so
    // the profile has taken their place and is not added to them.
    EXPECT_NEAR(gain(0, -15), 0, 0.1);
    EXPECT_NEAR(gain(1, -10), -24, 1.5);
    EXPECT_NEAR(gain(4, -5), -15, 1);
}

TEST(VolumeBlock, FlagsSilenceOnceAfterAQuarterOfASecond)
{
    // The counts are the first to reach 250 ms with blocks of 256 samples: 47 * 256 / 48000 =
    // 250.7 ms, while 46 blocks last 245.3 ms. The flag must be up in that one block only and stay
    // down for the rest of the silence.
    for (const auto& [rate, length] : {std::pair{48000u, 47}, {44100u, 44}, {32000u, 32}}) {
        VolumeRig rig(rate);
        rig.settle_on(-30, 1);
        for (int count = 1; count < 200; ++count) {
            ASSERT_EQ(rig.run({flat(-130)}).silence_reached, count == length)
                << rate << ", " << count;
        }
    }
}

TEST(VolumeBlock, StartsOverAfterSilenceOrASharpDrop)
{
    // The programme can end in two ways: 60 blocks of silence, or just three blocks that are 45 dB
    // quieter but not silent.
    for (const auto& [gap_level, gap_blocks] : {std::pair{-130, 60}, {-60, 3}}) {
        VolumeRig rig;
        rig.settle_on(-15, 10);
        for (int count = 0; count < gap_blocks; ++count) rig.run({flat(gap_level)});
        // After -15 dB the leveler is deep in a cut, near -23 dB. A gain above -5 dB within 0.1 s
        // is possible only if that history was dropped.
        EXPECT_GT(rig.settle_on(-45, 0.1)[kMidBand], -5) << gap_level;
    }
}

// Over a second in which both get the twin's programme at -15 dB: how far, in dB, the gains of a
// rig that met something else part from those of its twin that did not.
double largest_gain_difference(VolumeRig& rig, VolumeRig& twin)
{
    double largest = 0;
    for (size_t index = 0; index < twin.blocks(1); ++index) {
        // Both rigs get the same levels from one programme, so a difference in gain can come only
        // from what they met before.
        const BandValues levels = twin.programme.next(-15);
        const double gain = in_db(rig.run({levels}).gains[0].values()[kMidBand]);
        const double twin_gain = in_db(twin.run({levels}).gains[0].values()[kMidBand]);
        largest = std::max(largest, std::abs(gain - twin_gain));
    }
    return largest;
}

// A frame that a decoder loses or mutes leaves up to seven silent blocks, between two partial ones.
// The programme goes on through them, as if nothing had been missing; a longer silence ends it.
TEST(VolumeBlock, AFrameOfSilenceDoesNotEndTheProgramme)
{
    for (const uint32_t rate : {48000, 44100, 32000}) {
        // The limit is counted in blocks at all three rates: 8 silent blocks end the programme,
        // which is 43 ms at 48000 Hz and 64 ms at 32000 Hz. That is well before silence_reached is
        // set, after 47 and 32 blocks.
        for (const auto& [silent_blocks, ends] :
             {std::pair{1, false}, {3, false}, {7, false}, {8, true}, {60, true}}) {
            VolumeRig twin(rate);
            VolumeRig rig(rate);
            twin.settle_on(-15, 10);
            rig.settle_on(-15, 10);
            // The twin hears the programme while the other rig hears the gap, so both have run the
            // same number of blocks when they are compared.
            const auto play = [&](double gap_level) {
                twin.run({twin.programme.next(-15)});
                rig.programme.next(-15);
                return rig.run({flat(gap_level)});
            };
            play(-40);
            for (int count = 0; count < silent_blocks; ++count) play(-130);
            play(-35);
            // A programme that starts over starts without gain, 10 dB away at first.
            const double largest_difference = largest_gain_difference(rig, twin);
            if (ends) {
                EXPECT_GT(largest_difference, 3) << rate << " Hz, " << silent_blocks;
            } else {
                EXPECT_LT(largest_difference, 0.1) << rate << " Hz, " << silent_blocks;
            }
        }
    }
}

// The summed fall of the bands alone cannot tell the end of a programme from treble that gives way
// to bass, as when a hiss gives way to a voice: only a fall of the whole sound ends the programme.
TEST(VolumeBlock, AChangeOfTimbreDoesNotEndTheProgramme)
{
    const auto changed = [](const BandValues& levels, double bass_decibels,
                            double treble_decibels) {
        BandValues out = levels;
        // The offset is added in the logarithmic domain. Bands 0 to 9 count as bass and the rest
        // as treble.
        for (size_t band = 0; band < out.size(); ++band) {
            out[band] +=
                db_to_level(static_cast<float>(band < 10 ? bass_decibels : treble_decibels));
        }
        return out;
    };
    // In the first two cases the treble falls by 60 dB but the bass holds or rises, so the sound
    // as a whole goes on. In the last, every band falls by 45 dB.
    for (const auto& [bass, treble, ends] :
         {std::tuple{6.0, -60.0, false}, {0.0, -60.0, false}, {-45.0, -45.0, true}}) {
        VolumeRig twin;
        VolumeRig rig;
        twin.settle_on(-15, 10);
        rig.settle_on(-15, 10);
        for (int count = 0; count < 3; ++count) {
            const BandValues levels = twin.programme.next(-15);
            twin.run({levels});
            rig.programme.next(-15);
            rig.run({changed(levels, bass, treble)});
        }
        const double largest_difference = largest_gain_difference(rig, twin);
        if (ends) {
            EXPECT_GT(largest_difference, 3) << bass << " dB bass, " << treble << " dB treble";
        } else {
            EXPECT_LT(largest_difference, 1) << bass << " dB bass, " << treble << " dB treble";
        }
    }
}

TEST(VolumeBlock, TheTargetGlides10DbIn40Blocks)
{
    VolumeRig rig;
    rig.run({flat(-40)});
    EXPECT_EQ(rig.remaining, 0);
    // An input target of -30 dB leaves 10 dB to make up to -20 dB, just as the -31 dB of a profile
    // leaves 11 dB.
    rig.params.gains.leveler_in_target = db_to_level(-30);
    for (int count = 1; count <= 41; ++count) {
        rig.run({flat(-40)});
        // After 39 blocks the budget stands at 39 * 0.256 = 9.98 dB and the 40th reaches 10 dB.
        // Block 41 checks that it stops there.
        ASSERT_NEAR(in_db(rig.remaining), std::min(0.256 * count, 10.0), 1e-3) << count;
    }
}

TEST(LateVolume, HoldsItsLastGainsWhileTheVolumeBlockMovesAhead)
{
    VolumeRig rig;
    LateVolume late;
    const auto run = [&](VolumeMode mode, bool holds, double level) {
        Block block = rig.block();
        block.plan.volume_mode = mode;
        block.plan.holds_late_gains = holds;
        OutputLevels output{rig.groups({flat(level), flat(level)}), {}, {}};
        late.process(block, output, rig.volume, 0);
        return output.gains[1];
    };
    BandValues last{};
    for (int count = 0; count < 100; ++count) last = run(VolumeMode::late, false, -20);
    EXPECT_LT(in_db(last[kMidBand]), -10);
    // The level has dropped by 40 dB, so exact equality shows that the gains were held and not
    // worked out again. The next call, without the hold, has to fall back to zero gains at once.
    EXPECT_EQ(run(VolumeMode::early, true, -60), last);
    EXPECT_EQ(run(VolumeMode::early, false, -60), BandValues{});
}

TEST(VolumeBlock, StaysWithinRangeOnAnyLevelsWithAnyProfile)
{
    Random random(3);
    // The shift keeps the sign and spreads the values over all magnitudes: 24 leaves -128 to 127,
    // and 31 leaves 0 or -1. Even the section counts of a profile are drawn this way, so negative
    // and huge counts occur.
    const auto any = [&] { return static_cast<int32_t>(random.next()) >> random.between(0, 31); };
    for (int round = 0; round < 40; ++round) {
        VolumeRig rig(kBaseRates[round % 3]);
        rig.params.volume.modeler_enable = rig.params.volume.ieq_enable = true;
        rig.params.steering.leveler = true;
        rig.params.gains.leveler_in_target = db_to_level(-40);
        rig.params.gains.postgain = db_to_level(random.uniform(-130, 30));
        // Odd rounds use a random profile and even ones the built-in curves. As the rates take
        // turns in threes, six rounds in a row cover every pairing.
        if (round % 2 != 0) {
            rig.call.drc_profile = {
                any(), any(), {{any(), any()}, {any(), any()}}, any(),
                any(), any(), {{any(), any()}, {any(), any()}}, {any(), any(), any(), any()}};
        }
        RestlessSpectrum wild(40, 5);
        for (int count = 0; count < 300; ++count) {
            // Three times over, 60 blocks at -10 dB are followed by 40 at -90 dB, beside one group
            // far too loud and one silent.
            const auto result =
                rig.run({wild.next(count % 100 < 60 ? -10 : -90), flat(30), flat(-130)});
            for (const BandVector& gains : result.gains) {
                // A NaN fails this too, because it compares false with everything.
                for (const float gain : gains.values()) ASSERT_LE(std::abs(gain), 1) << round;
            }
            ASSERT_LE(std::abs(result.leveler_gain), 1);
        }
    }
}

TEST(LevelerSteering, BacksOffInSteadyLowNoiseAndComesBackWithTheProgramme)
{
    VolumeRig rig;
    rig.params.steering.leveler = true;
    rig.params.gains.leveler_out_target = db_to_level(-14);
    rig.weight_floor = 1;
    for (size_t index = 0; index < rig.blocks(10); ++index) {
        ASSERT_EQ(rig.run({rig.programme.next(-45)}).steering_weight, 1);
    }

    RestlessSpectrum noise(3, 1);
    float weight = 1;
    for (size_t index = 0; index < rig.blocks(8); ++index) {
        const float next = rig.run({noise.next(-75)}).steering_weight;
        // The weight may move by 0.02 a block at most, so the way from 1 to below 0.5 takes more
        // than 25 blocks.
        ASSERT_NEAR(next, weight, 0.02);
        weight = next;
    }
    EXPECT_LT(weight, 0.5);
    // The weight scales the budget as well as the gains: the output target of -14 dB allows 6 dB,
    // and a weight of 0.4 would leave 2.4 dB of it.
    EXPECT_NEAR(in_db(rig.remaining), 6 * weight, 1e-3);

    rig.settle_on(-45, 0.5);
    EXPECT_EQ(rig.run({rig.programme.next(-45)}).steering_weight, 1);
}

TEST(IntelligentEqualizer, TiltsAFlatProgrammeTowardsItsTargetByTheAmount)
{
    // Of the treble over the low middle.
    const auto tilt = [](float amount, int32_t treble_steps, float weight = 1) {
        VolumeRig rig;
        // This resets the settings that are not named, so the leveler switches from the
        // constructor do not carry over.
        rig.params.volume = {.ieq_enable = true, .ieq_amount = amount};
        std::fill_n(&rig.params.volume.ieq_gains[10], 5, treble_steps);
        rig.params.steering.ieq = true;
        rig.steering.ieq_weight = weight;
        rig.start(rig.volume);
        rig.programme = RestlessSpectrum(2);
        const PerBand<double> gains = rig.settle_on(-45, 4);
        return gains[12] - gains[4];
    };
    // The equalizer may tilt the programme even towards a flat target. Subtracting that run leaves
    // only what the 96 steps add, about 6 dB or 16 steps to a dB.
    const double full = tilt(1, 96) - tilt(1, 0);
    EXPECT_NEAR(full, 6, 1.5);
    // Half the amount and half the steering weight must each halve the tilt, so both act as plain
    // factors on it.
    EXPECT_NEAR(tilt(0.5f, 96) - tilt(0.5f, 0), full / 2, 0.3);
    EXPECT_NEAR(tilt(1, 96, 0.5f) - tilt(1, 0, 0.5f), full / 2, 0.3);
    EXPECT_NEAR(tilt(0, 96), 0, 0.01);
}

}  // namespace
