// The trim that brings what comes out to the output level, on a chain that it drives itself.
#include "component/level_trim.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using korva::LevelTrim;

constexpr int kLevel = -23;
constexpr int kWindowsPerSecond = 10;

// A chain whose output lies `deviation` LU from the level before the trim, and that gives the trim
// back by `yield`, as a limiter does at high levels. Returns the trim after every window.
std::vector<int> run(LevelTrim& trim, double seconds, const std::function<double(int)>& deviation,
                     double yield = 1, int level = kLevel)
{
    std::vector<int> trims;
    const int windows = static_cast<int>(seconds * kWindowsPerSecond);
    for (int window = 0; window < windows; ++window) {
        const double trimmed = yield * trim.trim() / korva::kStepsPerDecibel;
        trim.add(level + deviation(window) + trimmed, level);
        trims.push_back(trim.trim());
    }
    return trims;
}

TEST(LevelTrim, TakesOutWhatTheChainMissesSlowlyAndWithinItsRange)
{
    struct Case {
        double deviation;  // LU
        double yield;
        int trim;  // 1/16 dB
    };
    const std::vector<Case> cases = {
        {-3, 1, 48},
        {2.5, 1, -40},
        {-2, 0.5, 64},  // a limiter that takes half of it back
        {-9, 1, LevelTrim::kMostLift},
        {9, 1, -9 * korva::kStepsPerDecibel},
        {15, 1, -LevelTrim::kMostCut},
    };
    for (const Case& row : cases) {
        LevelTrim trim;
        const std::vector<int> trims = run(
            trim, 60, [&](int) { return row.deviation; }, row.yield);
        // It waits for 2 s after the first level, and hears 2 s of programme.
        for (int window = 0; window < 39; ++window) EXPECT_EQ(trims[window], 0) << window;
        for (size_t window = 1; window < trims.size(); ++window) {
            EXPECT_LE(std::abs(trims[window] - trims[window - 1]), 2) << window;
        }
        // Within a quarter of a dB.
        EXPECT_NEAR(trims.back(), row.trim, 4) << row.deviation << " LU, yield " << row.yield;
    }
}

TEST(LevelTrim, SilenceAndQuietPassagesLeaveIt)
{
    LevelTrim trim;
    run(trim, 20, [](int) { return -2.0; });
    const int learnt = trim.trim();
    ASSERT_NEAR(learnt, 32, 1);
    // Silence, and a passage 13 LU below the programme, which the gates leave out.
    for (const double below : {-200.0, -13.0}) {
        const std::vector<int> trims = run(trim, 20, [&](int) { return below; });
        EXPECT_EQ(trims.back(), learnt) << below;
    }
}

TEST(LevelTrim, WaitsForTheLevelerAfterANewLevelAndKeepsWhatItLearnt)
{
    LevelTrim trim;
    run(trim, 20, [](int) { return -2.0; });
    const int learnt = trim.trim();
    // The first windows at the new level are still on their way up.
    const std::vector<int> trims = run(
        trim, 10, [](int window) { return window < 15 ? -12.0 : -2.0; }, 1, -11);
    for (const int value : trims) EXPECT_NEAR(value, learnt, 1);
}

}  // namespace
