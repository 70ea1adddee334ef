// From scores to steering values.
#include "postproc/leveling/content/tracker.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace nuv;

// The start rows below fit a raise that is full up to amount 4 and falls in a line to zero at 9,
// as (9 - 6) / 5 = 0.6 for amount 6. With 9 as the default, the other tests see the music score
// without that raise.
constexpr int32_t kNoBoost = 9;

struct Tracking {
    explicit Tracking(size_t family = 0, int32_t dialog_amount = kNoBoost)
        : tracker(static_cast<RateFamily>(family)), blocks_per_second(kBaseRates[family] / 256.0)
    {
        tracker.dialog_amount = dialog_amount;
    }

    // Returns the steering of the last block only. The tracker keeps its state, so a second call
    // goes on from where the first one ended.
    ContentSteering hold(const nuv_tvox_mi_scores& scores, double seconds)
    {
        ContentSteering steering;
        for (long block = std::lround(seconds * blocks_per_second); block > 0; --block) {
            steering = derive_steering(NUV_TVOX_PVT_mi_smooth(tracker, scores));
        }
        return steering;
    }

    // The seconds until the binaural decision has moved halfway, at most `limit`.
    double until_decided(float smoothed_score, double limit)
    {
        // Written past the smoothing, so the decision sees the score from the next block on.
        tracker.smoothed.binaural = smoothed_score;
        const bool was_binaural = tracker.binaural_share > 0.5f;
        double blocks = 0;
        // The result of the decision runs against binaural_share: below one half means binaural.
        // The loop ends at the first block that lands on the other side.
        while ((NUV_TVOX_PVT_mi_decide(tracker) < 0.5f) == was_binaural) {
            if (++blocks > limit * blocks_per_second) return limit;
        }
        return blocks / blocks_per_second;
    }

    nuv_tvox_mi_tracker tracker;
    double blocks_per_second;
};

TEST(MiTracker, KeepsItsTimesAtEveryRate)
{
    // Solves left = exp(-seconds / T) for T. With T = 1.958, two seconds leave 0.36 of the
    // distance.
    const auto time_constant = [](double seconds, double left) {
        return -seconds / std::log(left);
    };
    for (size_t family = 0; family < kRateFamilies; ++family) {
        Tracking run(family);
        EXPECT_NEAR(time_constant(2, 1 - run.hold({.speech = 0, .music = 1}, 2).ieq_weight), 1.958,
                    0.01);
        // The division takes the value to start at 0.41, which is 0.59 away from its goal of 1.
        EXPECT_NEAR(time_constant(2, (1 - run.tracker.virtualizer_music) / 0.59), 2.669, 0.02);
        // Kept before the next hold changes it, because the fall is measured against the height
        // reached here.
        const float risen = run.tracker.ieq_weight;
        EXPECT_NEAR(time_constant(2, run.hold({.speech = 1}, 2).ieq_weight / risen), 1.091, 0.01);
        EXPECT_NEAR(time_constant(2, run.tracker.smoothed.music), 1.443, 0.014);
    }
}

TEST(MiTracker, TakesTheStartForMusicUnlessDialogueIsEnhanced)
{
    for (size_t family = 0; family < kRateFamilies; ++family) {
        for (const auto& [amount, depth] : {std::pair{0, 1.0}, {4, 1.0}, {6, 0.6}, {16, 0.0}}) {
            Tracking run(family, amount);
            EXPECT_NEAR(run.hold({.music = 0.2f}, 5.12).music_score, 0.2 + 0.4 * depth, 1e-4);
            // One or two blocks later the raise must be gone altogether, hence the exact
            // comparison.
            EXPECT_EQ(run.hold({.music = 0.2f}, 0.01).music_score, 0.2f);
        }
    }
}

TEST(MiTracker, SettlesOnTheSteeringOfEachClass)
{
    // In each row ieq equals music * (1 - speech / 2), as 0.8 * 0.75 = 0.6. In the rows with
    // noise, leveler equals 1 - noise * (1 - speech), as 1 - 0.95 * 0.3 = 0.715.
    const struct {
        nuv_tvox_mi_scores scores;
        double leveler, ieq, compressor, virtualizer, floor;
    } cases[] = {
        {{}, 1, 0, 0, 1, 1},
        {{.music = 1}, 1, 1, 1, 0, 1},
        {{.music = 0.2f, .noise = 0.15f}, 0.85, 0.2, 0.08, 0.9131, 1},
        {{.speech = 0.5f, .music = 0.8f}, 1, 0.6, 0.69, 0.0667, 1},
        {{.speech = 0.5f, .music = 0.6f, .noise = 0.4f, .effects = 0.6f},
         0.8,
         0.45,
         0.2796,
         0.476,
         0.84},
        {{.speech = 0.7f, .noise = 0.5f}, 0.85, 0, 0, 1, 1},
        {{.speech = 0.7f, .noise = 0.95f}, 0.715, 0, 0, 1, 0.715},
        {{.speech = 0.5f, .noise = 0.95f}, 0.525, 0, 0, 1, 0},
        // With the music mode on, effects count against the leveler as well.
        {{.effects = 0.9f, .music_mode = 1}, 0.1, 0, 0, 1, 1},
        {{.speech = 0.95f, .effects = 0.9f, .music_mode = 1}, 1, 0, 0, 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(&c - cases);
        Tracking run;
        const ContentSteering steering = run.hold(c.scores, 30);
        EXPECT_NEAR(steering.leveler_weight, c.leveler, 1e-3);
        EXPECT_NEAR(steering.ieq_weight, c.ieq, 1e-3);
        EXPECT_EQ(steering.speech_confidence, c.scores.speech);
        EXPECT_NEAR(steering.music_confidence, c.compressor, 1e-3);
        EXPECT_NEAR(steering.virtualizer_amount, c.virtualizer, 1e-3);
        EXPECT_NEAR(mi_aux_weight(run.tracker.smoothed), c.floor, 1e-3);
    }
}

TEST(MiTracker, HoldsTheMusicModeBackAndCallsItOff)
{
    // The slow mean passes 0.6 after 367 blocks, and the hold is then 0.9 * 2250 blocks.
    constexpr float kHold = 0.5493164f;
    // A result of 5000 means that the switch never got there.
    const auto blocks_until = [](MusicModeSwitch& mode, float score, bool wanted) {
        int blocks = 0;
        while (blocks < 5000 && mode.step(score, kHold) != wanted) ++blocks;
        return blocks;
    };
    MusicModeSwitch mode;
    for (int block = 0; block < 1000; ++block) mode.step(1, kHold);
    // The 1000 blocks of music were too few to switch, and zeros must not finish the job. They
    // also bring the slow mean back down, so that the next count starts from the bottom.
    EXPECT_EQ(blocks_until(mode, 0, true), 5000);
    EXPECT_NEAR(blocks_until(mode, 1, true), 367 + 2025, 3);
    // Switching off waits for 0.75 of the same 2250 blocks.
    EXPECT_NEAR(blocks_until(mode, 0, false), 553 + 1687, 3);
}

TEST(MiTracker, DecidesOnBinauralOnceALongStretchHasEnded)
{
    constexpr double kHalfFade = 0.5;
    for (size_t family = 0; family < kRateFamilies; ++family) {
        Tracking run(family);
        EXPECT_EQ(run.until_decided(0.7f, 4.7), 4.7);  // the hold is 4.8 s
        EXPECT_EQ(run.until_decided(0.3f, 5), 5);
        // The hold survives the 5 s at 0.3: 4.7 + 0.2 = 4.9 s exceeds 4.8 s. Still nothing moves
        // until the score drops in the next line.
        EXPECT_EQ(run.until_decided(0.7f, 0.2), 0.2);
        EXPECT_NEAR(run.until_decided(0.3f, 5), kHalfFade, 0.01);

        EXPECT_EQ(run.until_decided(0, 10), 10);  // this hold is 12 s, and starts over
        EXPECT_EQ(run.until_decided(0.6f, 1), 1);
        // Had the 10 s from before counted, the change would have come after about 2.5 s.
        EXPECT_NEAR(run.until_decided(0, 20), 12 + kHalfFade, 0.05);
    }
}

}  // namespace
