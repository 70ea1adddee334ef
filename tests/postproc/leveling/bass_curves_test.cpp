/*
 * Compares the time constants of the bass compressor with exact half-lives, and the default bass
 * enhancer curve with a list of decibel values.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "postproc/leveling/equalizers/bass_drc_band.h"
#include "postproc/leveling/equalizers/bass_enhancer_curve.h"

namespace nuv {
namespace {

TEST(BassDrcBand, TimesAreHalfLives)
{
    for (const uint32_t rate : kBaseRates) {
        for (int32_t ms = 1; ms <= 1000; ++ms) {
            // Release runs opposite to attack, so one loop covers 1 to 1000 ms for both.
            const BassDrcCurve curve =
                NUV_TVOX_PVT_time_constants({.attack_ms = ms, .release_ms = 1001 - ms}, rate);
            // The coefficient applies once per 256 samples. At 48 kHz a half-life of 16 ms spans
            // three such steps, so each keeps 0.5^(1/3), about 0.794.
            ASSERT_NEAR(curve.attack, std::pow(0.5, 256e3 / (rate * ms)), 1e-4) << ms;
            ASSERT_NEAR(curve.release, std::pow(0.5, 256e3 / (rate * (1001 - ms))), 1e-4) << ms;
        }
    }
}

TEST(BassEnhancerCurve, DefaultIsAShelfBelow200Hz)
{
    // Bands past the fifth are zero here, so the curve must be flat there.
    const PerBand<double> decibels{11.79, 6.10, 1.71, 0.57, 0.15};
    const PerBand<float> curve =
        NUV_TVOX_PVT_bass_enhancer_curve(Params().tail.bass_enhancer, *find_rate_config(48000, 0));
    for (size_t band = 0; band < curve.size(); ++band) {
        EXPECT_NEAR(130 * curve[band], decibels[band], 0.02) << band;
    }
}

}  // namespace
}  // namespace nuv
