#include <gtest/gtest.h>

#include <functional>

#include "postproc/base/mi_config.h"
#include "postproc/base/rate_config.h"

namespace nuv {
namespace {

TEST(RateConfig, BandsTileTheSpectrumAroundTheirCentres)
{
    for (const uint32_t sample_rate : {32000, 44100, 48000, 88200, 96000, 176400, 192000}) {
        for (const uint32_t mode : {0, 1}) {
            SCOPED_TRACE(sample_rate);
            const RateConfig& rate = *find_rate_config(sample_rate, mode);
            EXPECT_EQ(rate.legacy_filterbank, mode == 0 && sample_rate <= 48000);
            EXPECT_EQ(rate.frame_length * rate.base_rate, 256 * sample_rate);
            EXPECT_EQ(rate.band_edges[rate.band_count - 1], kHybridBands);
            EXPECT_NEAR(rate.hybrid_centres.back(), rate.base_rate * 63.5 / 128, 0.5);
            for (uint32_t band = 0; band < rate.band_count; ++band) {
                EXPECT_GE(rate.band_centres[band], rate.hybrid_centres[rate.band_start(band)])
                    << band;
                EXPECT_LE(rate.band_centres[band], rate.hybrid_centres[rate.band_edges[band] - 1])
                    << band;
            }
        }
    }
}

TEST(MiConfig, SizesFollowTheAnalysersInUse)
{
    InstanceConfig instance{find_rate_config(32000, 0), 2, {}, {}, false, false};
    uint64_t persistent = 0;
    uint64_t scratch = 0;
    nuv_tvox_mi_config config = make_mi_config(instance);
    EXPECT_EQ(config.rate_index, 3u);
    NUV_TVOX_PVT_memory_sizes(&config, &persistent, &scratch);
    EXPECT_EQ(persistent, 29057u);
    EXPECT_EQ(scratch, 5251u);

    instance.mi_extended_analysis = true;
    config = make_mi_config(instance);
    NUV_TVOX_PVT_memory_sizes(&config, &persistent, nullptr);
    EXPECT_EQ(persistent, 83727u);

    config = {.profile = 0};
    NUV_TVOX_PVT_memory_sizes(&config, &persistent, nullptr);
    EXPECT_EQ(persistent, 83727u);
}

TEST(MiConfig, CheckNamesEachRuleInTurn)
{
    // Starts with everything wrong; each row mends the fault that the check must name.
    using Config = nuv_tvox_mi_config;
    Config c{.rate_index = 0,
             .window_frames = 49,
             .profile = 4,
             .input_mode = 3,
             .downmix_mode = 0,
             .classifier_period = 16,
             .long_window_enable = 1};
    const std::pair<uint32_t, std::function<void()>> steps[] = {
        {4, [&] { c.profile = Config::kSpectrumProfile; }},
        {1, [&] { c.rate_index = 2; }},
        {5, [&] { c.downmix_mode = 2; }},
        {3, [&] { c.window_frames = 32; }},
        {8, [&] { c.input_mode = Config::kHybridInput; }},
        {2, [&] { c.rate_index = 1; }},
        {8, [&] { c.input_mode = Config::kSpectrumInput; }},
        {6, [&] { c.spectrum_mode = 1; }},
        {9, [&] { c.band_count = 512; }},
        {10, [&] { c.history_length = 16, c.analysers[9] = 1; }},
        {11, [&] { c.analysers[9] = 0; }},
        {13, [&] { c.half_overlap_enable = 1; }},
        {14, [&] { c.models = {1, 0, 0, 1, 1, 0}; }},
        {15, [&] { c.long_window_enable = 0; }},
        {12, [&] { c.classifier_period = 15; }},
        {0, [&] { c.profile = c.input_mode = 2, c.band_count = 77; }},
        {11, [&] { c.analysers[14] = 0; }},
        {0, [] {}},
    };
    for (const auto& step : steps) {
        EXPECT_EQ(static_cast<uint32_t>(NUV_TVOX_PVT_mi_config_check(c)), step.first);
        step.second();
    }
}

}  // namespace
}  // namespace nuv
