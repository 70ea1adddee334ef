// Sizes, init and clear.
#include "tests/support/postproc_instance.h"

#include <gtest/gtest.h>

#include "tests/postproc/control/all_features.h"
#include "tests/support/measure.h"

namespace {

using namespace test;

// Checks the life of an instance from its size queries through init to clear. The sizes must reach
// fixed minimums, and an unsupported rate must give sizes of 0 and a null instance. The main
// check, expect_fresh_start, feeds the same noise to two instances with the same settings but
// different starting memory and demands identical output, then clears one and demands it again.
// The last test sets a parameter and clears before any prepare, to show that the change is still
// waiting.
TEST(Sizes, CoverTheBudget)
{
    nuv_tvox_init_info info = default_info();
    info.max_channels = 8;
    EXPECT_GE(nuv_tvox_query_memory(&info), 616237u);
    EXPECT_GE(nuv_tvox_query_scratch(&info), 80802u);

    // Out-of-range settings count as their nearest valid ones.
    info.max_channels = 12;
    // The last three values exceed what the configurations below use: 3 against 0..2, 20 channels
    // against 12, and profile 5 against 0..2.
    const nuv_tvox_init_info wild{48000, 0, 0, 0, 3, 20, 5};
    EXPECT_EQ(nuv_tvox_query_memory(&wild), nuv_tvox_query_memory(&info));
    EXPECT_EQ(nuv_tvox_query_scratch(&wild), nuv_tvox_query_scratch(&info));
}

TEST(Init, RefusesAnUnsupportedRateWithoutTouchingMemory)
{
    // The last rate has 48000 in its low 32 bits, so a check that cut it to 32 bits would accept
    // it.
    for (const uint64_t rate : {uint64_t{22050}, uint64_t{0}, (uint64_t{1} << 32) + 48000}) {
        nuv_tvox_init_info info = default_info();
        info.sample_rate = rate;
        // Far too small for an instance, so init must refuse before it writes. The pattern shows
        // any change to these bytes.
        Bytes memory(64, 0xA5);
        EXPECT_EQ(nuv_tvox_query_memory(&info), 0u);
        EXPECT_EQ(nuv_tvox_query_scratch(&info), 0u);
        EXPECT_EQ(nuv_tvox_init(&info, memory.data()), nullptr);
        EXPECT_EQ(memory, Bytes(64, 0xA5));
    }
}

// Dirty, misaligned memory and a clear must each be as good as a new instance in clean memory.
void expect_fresh_start(const nuv_tvox_init_info& info, uint32_t layout, uint32_t mode)
{
    SCOPED_TRACE(testing::Message()
                 << info.sample_rate << " Hz, filterbank " << info.filterbank_mode << ", profile "
                 << info.feature_profile << ", bass " << info.virtual_bass_process_enable << ", "
                 << info.max_channels << " channels, layout " << layout << ", mode " << mode);
    Instance clean(info, 0);
    Instance dirty(info, 0xFF, 13);
    enable_features(clean, mode);
    enable_features(dirty, mode);
    // The low four bits of the layout serve as its channel count.
    const Channels input = noise_channels(layout & 0xF, 12 * clean.block_length(), 0.5);

    const Channels expected = clean.run(input, layout);
    // Must stop the test on a mismatch, since the next line reads the first channel.
    ASSERT_EQ(expected.size(), info.max_channels);
    // Rules out silence, which would make the comparisons below pass for nothing.
    EXPECT_GT(rms(expected[0]), 1e-3);
    EXPECT_TRUE(dirty.run(input, layout) == expected);
    // The features are not switched on again, so a clear must drop the signal history yet keep the
    // settings.
    nuv_tvox_clear(dirty);
    EXPECT_TRUE(dirty.run(input, layout) == expected);
}

TEST(Init, EveryConfigurationStartsFreshInItsOwnMemory)
{
    constexpr std::pair<uint32_t, uint32_t> kRates[] = {
        {32000, 0}, {32000, 1}, {44100, 0}, {44100, 1},  {48000, 0},
        {48000, 1}, {88200, 1}, {96000, 0}, {176400, 1}, {192000, 1}};
    constexpr uint32_t kLayouts[] = {NUV_TVOX_LAYOUT_2_0, NUV_TVOX_LAYOUT_7_1_4,
                                     NUV_TVOX_LAYOUT_5_1, NUV_TVOX_LAYOUT_1_0,
                                     NUV_TVOX_LAYOUT_5_1_2};
    constexpr uint32_t kChannels[] = {2, 8, 12};
    // Every rate meets every profile and channel count; the other settings take turns.
    Random random(1);
    for (const auto& rate : kRates) {
        for (uint32_t profile = 0; profile < 3; ++profile) {
            for (uint32_t size = 0; size < 3; ++size) {
                // For a given rate and profile the fifth value takes 0, 1 and 2 once each as size
                // changes: profile 1 with a second rate number of 1 gives 2, 0, 1. Braces fix the
                // order of evaluation, so the fixed seed deals out the same settings in each run.
                const nuv_tvox_init_info info{rate.first,
                                              rate.second,
                                              random.next() % 2,
                                              random.next() % 2,
                                              (profile + size + rate.second) % 3,
                                              kChannels[size],
                                              profile};
                const uint32_t layout = kLayouts[random.between(0, 4)];
                expect_fresh_start(info, layout, random.between(0, 15));
            }
        }
    }
}

TEST(Clear, LeavesPendingParametersToTheNextPrepare)
{
    Instance instance;
    nuv_tvox_output_mode_set(instance, NUV_TVOX_MODE_5_1, 0, nullptr);
    nuv_tvox_clear(instance);
    EXPECT_EQ(instance.prepare(), 6u);
}

}  // namespace
