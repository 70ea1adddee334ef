/*
 * Drives a Planner block by block and checks the plan and the gain budget it writes into each
 * block. The Planning fixture owns the configuration, the parameters and the planner, so a test
 * changes a parameter, asks for the next block and reads the result. Planner state carries over
 * from one block to the next, which the test of the moving volume block relies on; the table test
 * uses a new fixture for each row.
 */
#include "postproc/core/stages/planner.h"

#include <gtest/gtest.h>

#include <string>

namespace nuv {
namespace {

struct Planning {
    explicit Planning(VirtualBassVariant bass = VirtualBassVariant::none)
        : config{find_rate_config(48000, 0), 12, FeatureProfile::full, bass, false, false}
    {
        planner.init(config);
        params.volume.leveler_enable = true;
    }

    // Builds a new block from the current parameters and runs the planner on it. The block is
    // returned whole, so a caller can read either the plan or the budget.
    Block next()
    {
        Block block{config, *config.rate, params, call, steering, weight_floor, meters, {}};
        planner.process(block, true);
        return block;
    }

    InstanceConfig config;
    Params params;
    CallInput call;
    ContentSteering steering;
    float weight_floor = kNoWeightFloor;
    Meters meters;
    Planner planner;
};

TEST(Planner, LevelsLateOnlyWhenAStereoInputIsBlended)
{
    // Late leveling needs a two-channel call, the surround decoder and a stereo processing layout
    // all at once. The other rows each break one condition: decoder off, six input channels, a
    // three-column matrix, or a mode processed as 5.1.4.
    const struct {
        OutputMode mode;
        uint32_t channels;
        bool surround_decoder;
        uint32_t matrix_columns;
        VolumeMode volume_mode;
        ChannelLayout layout;
    } cases[] = {
        {NUV_TVOX_MODE_HEADPHONE, 2, true, 0, VolumeMode::late, kStereo},
        {NUV_TVOX_MODE_HEADPHONE, 2, false, 0, VolumeMode::early, kStereo},
        {NUV_TVOX_MODE_HEADPHONE, 6, true, 0, VolumeMode::early, kStereo},
        {NUV_TVOX_MODE_VIRTUAL_5_1, 2, true, 2, VolumeMode::late, kStereo},
        {NUV_TVOX_MODE_VIRTUAL_5_1, 2, true, 3, VolumeMode::early, kStereo},
        {NUV_TVOX_MODE_VIRTUAL_5_1_4, 2, true, 2, VolumeMode::early, k5_1_4},
    };
    for (const auto& row : cases) {
        Planning planning;
        planning.params.steering.adaptive_virtualizer = true;
        planning.params.output = {row.mode, row.matrix_columns != 0, row.matrix_columns};
        planning.params.upmix.surround_decoder_enable = row.surround_decoder;
        planning.call.channels = row.channels;
        const BlockPlan plan = planning.next().plan;
        EXPECT_EQ(plan.volume_mode, row.volume_mode) << &row - cases;
        EXPECT_EQ(plan.processing_layout, row.layout) << &row - cases;
    }
}

TEST(Planner, TheVolumeBlockMovesOnceTheVirtualBassHasDrained)
{
    // Early, late, paused, and early with the late gains held.
    const std::string wanted = "eellllllleeeeee";
    // Each character stands for one block. Without virtual bass the plan follows the request at
    // once. The inlined variant pauses for two blocks before going late and holds the late gains
    // for two on the way back; the fft variant takes four each way.
    const std::pair<VirtualBassVariant, std::string> cases[] = {
        {VirtualBassVariant::none, wanted},
        {VirtualBassVariant::inlined, "ee--lllllhheeee"},
        {VirtualBassVariant::fft, "ee----lllhhhhee"},
    };
    for (const auto& row : cases) {
        Planning planning(row.first);
        planning.params.output.mode = NUV_TVOX_MODE_HEADPHONE;
        std::string planned;
        for (const char place : wanted) {
            planning.params.steering.adaptive_virtualizer = place == 'l';
            const BlockPlan plan = planning.next().plan;
            // The string is indexed by the enum value, so it depends on paused, early and late
            // being 0, 1 and 2. The held case is tested first, since the mode alone would not show
            // it.
            planned += plan.holds_late_gains ? 'h' : "-el"[static_cast<int>(plan.volume_mode)];
        }
        EXPECT_EQ(planned, row.second);
    }
}

TEST(Planner, VolmaxCountsOnlyWithTheLevelerAndBoostsAreCapped)
{
    Planning planning;
    planning.params.gains.system_gain = db_to_level(-20);
    planning.params.gains.calibration_boost = db_to_level(5);
    // Levels are decibels divided by 130, hence the factor. With the leveler on, volmax and the 5
    // dB calibration boost together add no more than 12 dB to the system gain of -20 dB, which
    // gives -8 dB. With it off only the 5 dB remain, which gives -15 dB.
    EXPECT_NEAR(planning.next().budget.total * 130, -20 + 12, 1e-3);
    planning.params.volume.leveler_enable = false;
    EXPECT_NEAR(planning.next().budget.total * 130, -20 + 5, 1e-3);
}

}  // namespace
}  // namespace nuv
