// What the two variants have in common: the delay, and the care of the audio inside it.
#include <gtest/gtest.h>

#include "tests/postproc/spatial/bass/bass_rig.h"

namespace {

using namespace test;

// Runs each test once per variant; the parameter is the virtual bass setting of the instance.
class EitherVariant : public testing::TestWithParam<uint32_t> {};

INSTANTIATE_TEST_SUITE_P(VirtualBass, EitherVariant,
                         testing::Values(NUV_TVOX_VIRTUAL_BASS_INLINE, NUV_TVOX_VIRTUAL_BASS_FFT));

TEST_P(EitherVariant, SwitchedOffAddsOnlyItsDelay)
{
    // The delays differ by variant. With 64 samples to a slot they come to 1024 and 448 samples.
    const size_t slots = GetParam() == NUV_TVOX_VIRTUAL_BASS_FFT ? 16 : 7;
    for (const uint64_t rate : {32000, 48000, 96000, 192000}) {
        Instance without(bass_info(NUV_TVOX_VIRTUAL_BASS_NONE, rate));
        Instance with(bass_info(GetParam(), rate));
        const Channels input = noise_channels(12, 16 * with.block_length(), 0.05);
        const auto run = [&](Instance& instance) {
            switch_defaults_off(instance);
            nuv_tvox_output_mode_set(instance, NUV_TVOX_MODE_7_1_4, 0, nullptr);
            return instance.run(input, NUV_TVOX_LAYOUT_7_1_4);
        };
        const Channels early = run(without);
        const Channels late = run(with);
        const size_t delay = slots * with->config.rate->qmf_bands();
        ASSERT_EQ(late.size(), 12u);
        for (size_t channel = 0; channel < late.size(); ++channel) {
            // Two silent outputs would pass the comparison below, so sound is required first. That
            // comparison is exact: switched off, the bass may not alter a single bit of the
            // delayed sound.
            EXPECT_GT(rms(late[channel]), 0);
            EXPECT_EQ(max_difference(after(late[channel], delay), early[channel]), 0)
                << rate << " Hz, channel " << channel;
        }
    }
}

TEST_P(EitherVariant, AChannelThatComesBackBringsNoOldAudio)
{
    BassRig rig(GetParam(), 96000);
    nuv_tvox_virtual_bass_mode_set(rig.instance, 2);
    rig.run(6, band_noise, 20);

    // The channels that stay lose only their upper bands.
    rig.run(3, band_noise);
    EXPECT_GT(tqs::power(rig.signal.at(2)), 0);
    EXPECT_EQ(tqs::power(rig.signal.block.upper->slot(2, 0)[0]), 0);

    // Twelve blocks are 48 slots, three times the longer delay, so anything kept from the first
    // stay of channels 3 to 5 would have come out by the end.
    for (int block = 0; block < 12; ++block) {
        rig.run(6, band_silence);
        for (const unsigned channel : {3, 4, 5}) {
            EXPECT_EQ(rig.changed_bands(band_silence, channel), Bands{}) << "block " << block;
        }
    }
}

TEST_P(EitherVariant, TakesTheLevelersBoostOffTheAudioThatItHasNotLevelled)
{
    const auto steady = [](unsigned, int, unsigned) { return tqs_cplx{1, 0}; };
    struct Case {
        const char* name;
        bool was_active;
        double boost_db;
        unsigned channels;
        double gain_db;
    };
    for (const Case& c :
         {Case{"switched on", false, 9, 12, -9}, Case{"was on", true, 9, 12, 0},
          Case{"no boost", false, 0, 12, 0}, Case{"channel drop", false, 9, 2, 0}}) {
        SCOPED_TRACE(c.name);
        BassRig rig(GetParam(), 96000);
        rig.plan.volume_block_active = c.was_active;
        rig.run(12, steady, 5);
        // What leaves the delay in the next block went in earlier, so it was levelled only if
        // was_active is set. If it was not, and the channels stay, it must come out lower by the
        // boost, here 9 dB.
        rig.plan.volume_block_active = true;
        rig.budget.volmax_boost = nuv::db_to_level(c.boost_db);
        rig.run(c.channels, steady);
        rig.for_each_value([&](unsigned, int, unsigned band, tqs_cplx value) {
            // After a drop in channels the upper bands of those that stay are emptied, so they
            // have no level to compare.
            if (c.channels < 12 && band >= nuv::kHybridBands) return;
            ASSERT_NEAR(to_db(value.re), c.gain_db, 0.01) << "band " << band;
        });

        // Six more blocks are 24 slots, longer than either delay. All that comes out now went in
        // with the volume block active and must be left unchanged.
        rig.run(c.channels, steady, 6);
        EXPECT_EQ(rig.changed_bands(steady, 1), Bands{});
    }
}

TEST_P(EitherVariant, AChannelCountsAsSilentOnlyOnceItHasDrained)
{
    BassRig rig(GetParam());
    rig.run(3, band_noise, 5);
    rig.silent = nuv::channel_bit(nuv::kCentre);
    for (int slot = 0; slot < 24; slot += 4) {
        rig.run(3, band_silence);
        // The slot counts the silent slots that went in before this block. With a delay of 7, the
        // block at slot 4 still puts out some noise, and the one at slot 8 is the first to be
        // silent throughout.
        EXPECT_EQ(rig.signal.block.silent, slot < rig.delay ? 0 : rig.silent) << "slot " << slot;
    }
}

}  // namespace
