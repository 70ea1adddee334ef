// The dialogue enhancer, on audio through the library's interface.
#include <gtest/gtest.h>

#include <cmath>

#include "postproc/leveling/dialogue/enhancer.h"
#include "tests/postproc/leveling/level_rig.h"
#include "tests/support/postproc_rig.h"

namespace {

using namespace nuv;
using namespace test;

// Both are relative to the source signal, so 0 means that it passes unchanged.
struct Gains {
    double speech_db;
    double background_db;
};

// Babble in the middle of a stereo signal, over noise that is all side.
Gains enhance(int amount, int ducking, uint32_t rate = 48000)
{
    nuv_tvox_init_info info = default_info();
    info.sample_rate = rate;
    Instance instance(info);
    // Leaves the enhancer as the only stage under test, so that a measured gain can be put down to
    // it.
    switch_defaults_off(instance);
    nuv_tvox_de_enable_set(instance, 1);
    nuv_tvox_de_amount_set(instance, amount);
    nuv_tvox_de_ducking_set(instance, ducking);

    const size_t length = seconds(8, rate);
    const Signal speech = babble(length, 0.005, rate);
    const Signal background = noise(length, 0.05);
    // With the background inverted on the right, the sum of the two inputs is twice the speech and
    // their difference twice the background. Each part can thus be measured alone after
    // processing.
    const Channels out = instance.run(
        {mixed(speech, background), mixed(speech, scaled(background, -1))}, NUV_TVOX_LAYOUT_2_0);
    const auto gain = [&](const Signal& doubled, const Signal& source) {
        // Halved because the sum or difference holds its source twice. The delay of the instance
        // lines the output up with the source.
        return to_db(match(doubled, source, pcm_delay(instance), length * 3 / 4).gain / 2);
    };
    return {gain(mixed(out[0], out[1]), speech),
            gain(mixed(out[0], scaled(out[1], -1)), background)};
}

TEST(DialogueEnhancer, RaisesCentredSpeechWithTheAmountAndLeavesTheRest)
{
    // Lets amount 0 pass with any gain above -0.5 dB. From then on each amount must add more than
    // 0.5 dB to the one before.
    double previous = -1;
    for (const int amount : {0, 4, 9, 16}) {
        const Gains gains = enhance(amount, 0);
        EXPECT_GT(gains.speech_db, previous + 0.5) << amount;
        // No more than 0.75 dB for each step of the amount, so at most 12 dB at 16.
        EXPECT_LT(gains.speech_db, 0.75 * amount + 0.02) << amount;
        EXPECT_NEAR(gains.background_db, 0, 0.02);
        previous = gains.speech_db;
    }
    EXPECT_GT(previous, 6);
    EXPECT_NEAR(enhance(16, 0, 32000).speech_db, previous, 1.5);
}

TEST(DialogueEnhancer, DuckingLowersTheRest)
{
    const Gains half = enhance(0, 8);
    const Gains full = enhance(0, 16);
    EXPECT_LT(full.background_db, -1);
    // Half the ducking gives about half the cut in dB: with -6 dB at 16, anything from -2.1 to
    // -3.9 dB passes at 8. The check above keeps the divisor away from zero.
    EXPECT_NEAR(half.background_db / full.background_db, 0.5, 0.15);
    EXPECT_NEAR(full.speech_db, 0, 0.02);
}

// Bursts 30 dB above a steady floor. Returns the boost of a middle band at the end.
double steered_boost(LevelRig& rig, DialogueEnhancer& enhancer, double seconds)
{
    GroupLevels groups{};
    // The index counts down, so every stretch ends on the 60 loud blocks of a period of 80, and
    // the boost is read while the speech is loud.
    for (size_t index = rig.blocks(seconds); index-- > 0;) {
        const BandValues centre = flat(index % 80 < 60 ? -40 : -70);
        Block block = rig.block();
        groups = rig.groups({centre, flat(-60)});
        enhancer.process(block, groups, 0);
        // The stage may only write gains; the levels must come out as they went in.
        EXPECT_EQ(groups.levels[0], centre);
    }
    // The boost that the enhancer reports must be the very one that it put on the centre group.
    EXPECT_EQ(enhancer.hidden_boost().values(), groups.gains[0]);
    return in_db(groups.gains[0][10]);
}

TEST(DialogueEnhancer, FollowsTheContentAnalysisWhenSteered)
{
    LevelRig rig;
    // Set before start(), which hands the parameters to the stage. Amount 8 at 0.75 dB a step
    // gives the 6 dB expected below.
    rig.params.dialog = {1, 8, 0};
    rig.params.steering.dialog_enhancer = true;
    DialogueEnhancer enhancer;
    rig.start(enhancer);

    EXPECT_NEAR(steered_boost(rig, enhancer, 3), 0, 0.01);
    rig.steering.speech_confidence = 0.9f;
    EXPECT_NEAR(steered_boost(rig, enhancer, 5), 6, 0.1);
    // The speech confidence stays at 0.9, so this shows that a high music score alone takes the
    // boost away again.
    rig.steering.music_score = 0.9f;
    EXPECT_NEAR(steered_boost(rig, enhancer, 5), 0, 0.1);
}

// The used instance has processed speech and the fresh one has not. If switching off left any
// envelope or gain behind, the two would differ on the next input.
TEST(DialogueEnhancer, SwitchingOffForgetsThePast)
{
    const Channels input(2, babble(seconds(1), 0.005, 48000));
    // Sixteen blocks of 256 samples, which let the first input drain from the used instance while
    // the stages are off. The fresh one gets the same silence, so both stand at the same point
    // when they are switched on.
    const Channels silence(2, Signal(4096));
    Instance used;
    Instance fresh;
    for (Instance* instance : {&used, &fresh}) {
        nuv_tvox_de_amount_set(*instance, 16);
        nuv_tvox_rs_amount_set(*instance, 16);
        switch_defaults_off(*instance);
    }
    const auto run = [](Instance& instance, int enable, const Channels& audio) {
        nuv_tvox_de_enable_set(instance, enable);
        nuv_tvox_rs_enable_set(instance, enable);
        return instance.run(audio, NUV_TVOX_LAYOUT_2_0);
    };
    run(used, 1, input);
    run(used, 0, silence);
    run(fresh, 0, silence);
    // Zero and no tolerance, as equal states and equal input must give equal samples.
    EXPECT_EQ(max_difference(run(used, 1, input)[0], run(fresh, 1, input)[0]), 0);
}

TEST(DialogueEnhancer, AmountCurvesStayInBoundsAndInOrder)
{
    for (const uint32_t rate : {48000, 44100, 32000}) {
        // The rig is destroyed at the end of this statement, so the reference needs a rate
        // configuration that outlives it.
        const RateConfig& config = *LevelRig(rate).config.rate;
        EXPECT_EQ(amount_curves(config, 0).knees.values(), amount_curves(config, 4).knees.values());
        // Starting from zero also demands that the slopes of amount 0 are not positive.
        BandVector previous = 0;
        for (int amount = 0; amount <= 16; ++amount) {
            const AmountCurves curves = amount_curves(config, amount);
            EXPECT_TRUE(smallest(curves.knees) >= -0.179 && largest(curves.knees) <= 0);
            EXPECT_GE(smallest(curves.slopes), -0.666657);
            // The largest difference over the bands, so no band may get a flatter slope as the
            // amount goes up.
            EXPECT_LE(largest(curves.slopes - previous), 0);
            previous = curves.slopes;
        }
    }
    EXPECT_NEAR(amount_curves(*LevelRig().config.rate, 8).slopes.values()[19],
                kMiddleAmountDeepestSlope, 1e-5);
}

// The rows of the other rates follow from that of 48 kHz, each value to within its rounding: the
// keeps raised to the power 48000 / rate, the steps scaled by rate / 48000.
TEST(DialogueEnhancer, OtherRatesFollowFromThe48kHzRow)
{
    const DialogueTuning& base = dialogue_tuning(*LevelRig().config.rate);
    for (const uint32_t rate : {44100, 32000}) {
        const DialogueTuning& tuning = dialogue_tuning(*LevelRig(rate).config.rate);
        // How much longer a block lasts than at 48 kHz: 1.5 times at 32 kHz. A keep of 0.9 a block
        // must then become 0.9 to the power 1.5, about 0.854, to fade as fast in seconds.
        const double stretch = 48000.0 / rate;
        const auto expect_keep = [&](float keep, float base_keep, double rounding) {
            EXPECT_NEAR(keep, std::pow(base_keep, stretch), rounding) << rate << " " << base_keep;
        };
        const auto expect_step = [&](float step, float base_step) {
            // Compared as a ratio, because the steps differ in size and one absolute tolerance
            // would not suit them all.
            EXPECT_NEAR(step * stretch / base_step, 1, 2e-7) << rate << " " << base_step;
        };
        constexpr double kLastBit = 1.2e-7;
        expect_keep(tuning.boost.peak_rise_keep, base.boost.peak_rise_keep, kLastBit);
        expect_keep(tuning.boost.peak_fall_keep, base.boost.peak_fall_keep, kLastBit);
        expect_keep(tuning.ducking.level_keep, base.ducking.level_keep, kLastBit);
        expect_keep(tuning.ducking.goal_keep, base.ducking.goal_keep, kLastBit);
        // This keep gets a much wider tolerance than the others, about 3e-5.
        expect_keep(tuning.boost.keep, base.boost.keep, 0x1p-15);
        expect_step(tuning.boost.decay_step, base.boost.decay_step);
        expect_step(tuning.boost.fast_decay_step, base.boost.fast_decay_step);
        expect_step(tuning.ducking.step_scale, base.ducking.step_scale);
        // A hold counts whole blocks, so it shrinks as blocks get longer: 300 would become 200 at
        // 32 kHz.
        EXPECT_EQ(tuning.boost.steered_hold, std::round(base.boost.steered_hold / stretch));
    }
}

}  // namespace
