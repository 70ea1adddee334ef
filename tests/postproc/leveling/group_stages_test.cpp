// The surround boost and the reverberation suppression, fed with band levels.
#include <gtest/gtest.h>

#include "postproc/leveling/reverb_suppression.h"
#include "postproc/leveling/surround_boost.h"
#include "tests/postproc/leveling/level_rig.h"

namespace {

using namespace nuv;
using namespace test;

TEST(SurroundBoost, RaisesQuietSurroundsButNeitherLoudOnesNorNoise)
{
    // All bands at one level add up, as they are heard, to 14 dB more.
    const struct {
        double level;
        double leveler_gain;
        float music;
        double boost;
    } cases[] = {{-50, 0, 0, 6},   {-40.1, 0, 0, 3}, {-30, 0, 0, 0},   {-80, 0, 0, 0},
                 {-70.2, 0, 0, 3}, {-50, 20, 0, 0},  {-50, 0, 0.5f, 3}};
    // With the 14 dB added, -50 dB is heard as -36 dB and gets the full boost, while -40.1 and
    // -70.2 dB, heard near -26 and -56 dB, get half of it. The leveler gain counts towards the
    // level: -50 + 20 ends up at -30 dB, where there is none. A music confidence of one half
    // halves the boost.
    for (const auto& [level, leveler_gain, music, boost] : cases) {
        LevelRig rig;
        rig.params.surround_boost = db_to_level(6);
        rig.params.steering.surround_compressor = true;
        rig.steering.music_confidence = music;
        SurroundBoost state;
        GroupLevels groups;
        for (int count = 0; count < 3; ++count) {
            Block block = rig.block();
            groups = rig.groups({flat(-20), flat(-20), flat(level)});
            boost_surrounds(state, block, groups, db_to_level(leveler_gain));
        }
        EXPECT_NEAR(in_db(groups.gains[2][6]), boost, 0.15) << level;
        // Exactly zero, as the front groups must not be touched at all.
        EXPECT_EQ(groups.gains[0], BandValues{});
        EXPECT_EQ(groups.gains[1], BandValues{});
    }
}

TEST(ReverbSuppression, LowersDecayingTailsAgainstOnsets)
{
    for (const auto& [rate, amount] : {std::pair{48000u, 16}, {32000u, 16}, {44100u, 8}}) {
        LevelRig rig(rate);
        rig.params.rs = {1, amount};
        const double scale = amount / 16.0;
        nuv_tvox_rs_band_state state;

        // Syllables of 100 ms, each with a tail of 200 ms that falls by 20 dB.
        const size_t held = rig.blocks(0.1);
        double onset_gain = 0;
        double tail_gain = 0;
        for (size_t index = 0; index < 30 * held; ++index) {
            // Each syllable takes 3 * held blocks, the first third at full level and the rest
            // falling.
            const size_t phase = index % (3 * held);
            // The maximum comes before the subtraction because the values are unsigned and would
            // wrap during the onset. With held = 18, phase 36 gives a fall of 10 dB.
            const double fall = 10.0 * static_cast<double>(std::max(phase, held) - held) /
                                static_cast<double>(held);
            GroupLevels groups = rig.groups({flat(-30 - fall), flat(-60)});
            suppress_reverberation(state, rig.block(), groups);

            const double gain = in_db(groups.gains[0][9]);
            ASSERT_TRUE(gain > -11.6 * scale && gain < 4.6 * scale) << gain;
            // The steady second group gets the same gains, although only the first one decays.
            ASSERT_EQ(groups.gains[1], groups.gains[0]);
            ASSERT_NEAR(in_db(groups.gains[0][0]), gain, 1e-3);
            ASSERT_NEAR(in_db(groups.gains[0][rig.config.rate->band_count - 1]), gain, 1e-3);
            // The first 27 syllables let the state settle. The sums then run over the last three,
            // so each is three times the mean gain, and the limits below apply to that sum.
            if (index < 27 * held) continue;
            if (phase < held) onset_gain += gain / static_cast<double>(held);
            if (phase >= held) tail_gain += gain / static_cast<double>(2 * held);
        }
        EXPECT_GT(onset_gain, -2 * scale);
        EXPECT_LT(tail_gain, onset_gain - 2 * scale);
    }
}

}  // namespace
