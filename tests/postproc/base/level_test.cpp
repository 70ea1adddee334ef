#include "postproc/base/level.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "postproc/base/band_average.h"
#include "postproc/base/follower.h"
#include "tests/support/signals.h"

namespace nuv {
namespace {

TEST(Level, PowerOfTwoIsCloseInBothFormsAndExactAtIntegers)
{
    std::vector<float> exponents;
    for (int i = -400; i <= 402; ++i) exponents.push_back(static_cast<float>(i) / 16);
    std::vector<float> powers(exponents.size());
    NUV_TVOX_PVT_gain_ramp(powers.data(), exponents.data(), exponents.size(), 2);

    for (size_t i = 0; i < exponents.size(); ++i) {
        const double exact = std::exp2(2.0 * exponents[i]);
        EXPECT_NEAR(powers[i] / exact, 1, i % 8 == 0 ? 0 : 7e-4) << exponents[i];
        EXPECT_EQ(powers[i], NUV_TVOX_PVT_hdr_P2powLP(exponents[i], 2));
    }
    EXPECT_TRUE(std::isfinite(fast_exp2(1e9f)));
    EXPECT_NEAR(fast_exp2(-1e9f), 0, 1e-37);
}

TEST(Level, PowerSumAddsPowers)
{
    for (double below = 0; below < 30; below += 0.5) {
        const double exact = -40 + 10 * std::log10(1 + std::pow(10, -below / 10));
        EXPECT_NEAR(power_sum(db_to_level(-40 - below), db_to_level(-40)) * 130, exact, 0.1)
            << below;
    }
}

TEST(Level, RatioClipsAndSurvivesZero)
{
    const float cases[][3] = {{0.3f, 0.6f, 0.5f}, {0.7f, 0.5f, 1}, {-0.5f, 0.5f, -1},
                              {1, 0, 0},          {1, 4e-9f, 0},   {1e-6f, 3e-6f, 1 / 3.0f}};
    for (const auto& row : cases) EXPECT_FLOAT_EQ(NUV_TVOX_PVT_ratio_clip(row[0], row[1]), row[2]);
}

TEST(Level, BandAverageIsTheMeanOfItsWindow)
{
    constexpr size_t kWindow = 5;
    std::vector<BandValues> history(kWindow);
    nuv_tvox_band_average average{history, 1.0f / kWindow};
    const test::Signal input = test::noise(40, 1);
    for (size_t block = 0; block < input.size(); ++block) {
        double sum = 0;
        for (size_t age = 0; age < kWindow && age <= block; ++age) sum += input[block - age];
        const BandValues& means =
            NUV_TVOX_PVT_band_energy_average(average, uniform_bands(input[block]));
        EXPECT_NEAR(means.back(), sum / kWindow, 1e-6) << block;
    }
}

TEST(Level, KneeFollowersAreSmoothAndNeverOvershoot)
{
    for (const auto shape : {KneeFollower::Shape::quadratic, KneeFollower::Shape::cubic}) {
        const KneeFollower follower = knee_follower(-0.01, 0.2, 0.05, shape);
        constexpr float kStep = 0.001f;
        for (float input = -0.3f; input < 0.3f; input += kStep) {
            const float next = follower.step(0.0f, input);
            EXPECT_LE(std::abs(next), std::abs(input));
            EXPECT_NEAR(follower.step(0.0f, input + kStep) - next, kStep / 2, kStep * 0.501f)
                << input;
        }
        EXPECT_FLOAT_EQ(follower.step(0.0f, -1.0f), -0.02f);
    }
}

}  // namespace
}  // namespace nuv
