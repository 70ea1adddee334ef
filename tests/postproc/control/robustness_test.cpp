// Combinations of layouts, modes and features, and input that is no audio.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/postproc/control/all_features.h"
#include "tests/support/postproc_rig.h"

namespace {

using namespace test;

constexpr uint32_t kLayouts[] = {
    NUV_TVOX_LAYOUT_1_0,   NUV_TVOX_LAYOUT_2_0,   NUV_TVOX_LAYOUT_5_1,   NUV_TVOX_LAYOUT_7_1,
    NUV_TVOX_LAYOUT_5_1_2, NUV_TVOX_LAYOUT_7_1_2, NUV_TVOX_LAYOUT_5_1_4, NUV_TVOX_LAYOUT_7_1_4};

enum Upmixer : uint32_t { kNoUpmixer, kSurroundDecoder, kLtRt3dDecoder };
enum Virtualizer : uint32_t { kBasic = 1, kAdvanced = 2 };

struct Combination {
    uint32_t layout;
    uint32_t mode;
    uint32_t upmixer;
    uint32_t virtualizer;
    uint32_t virtual_bass;
    uint32_t bass_extraction = 1;
    uint32_t sample_rate = 48000;
    uint32_t max_channels = 2;

    nuv_tvox_init_info info() const
    {
        return {sample_rate,  NUV_TVOX_FILTERBANK_LEGACY, 0, 1, virtual_bass,
                max_channels, NUV_TVOX_PROFILE_FULL};
    }

    void select_features(Instance& instance) const
    {
        nuv_tvox_surround_decoder_enable_set(instance, upmixer == kSurroundDecoder);
        nuv_tvox_ltrt3d_decoder_enable_set(instance, upmixer == kLtRt3dDecoder);
        nuv_tvox_headphone_virtualizer_mode_set(instance, virtualizer);
        nuv_tvox_speaker_virtualizer_mode_set(instance, virtualizer);
        nuv_tvox_bass_extraction_enable_set(instance, bass_extraction);
        nuv_tvox_virtual_bass_mode_set(instance, 3);
    }

    Channels noise(const Instance& instance, size_t blocks, double peak) const
    {
        return noise_channels(layout & 0xF, blocks * instance.block_length(), peak);
    }
};

constexpr uint32_t kCombinationCount = 8 * 16 * 3 * 2 * 3 * 2 * 2 * 2;

Combination combination(uint32_t number)
{
    const auto digit = [&](uint32_t base) { return std::exchange(number, number / base) % base; };
    return {kLayouts[digit(8)],     digit(16),        digit(3),
            kBasic + digit(2),      digit(3),         digit(2),
            48000 * (1 + digit(2)), 2 + 10 * digit(2)};
}

// The instance's memory is of exactly the queried size, guarded, and full of NaNs.
void sweep(uint32_t stride)
{
    for (uint32_t number = 0; number < kCombinationCount && !testing::Test::HasFailure();
         number += stride) {
        SCOPED_TRACE(number);
        const Combination setup = combination(number);
        Instance instance(setup.info());
        setup.select_features(instance);
        // A mode that is wider than the output needs a matrix.
        const bool is_too_wide = nuv_tvox_get_process_channels(setup.mode) > setup.max_channels;
        const std::vector<int32_t> matrix(12 * 2, 4096);
        nuv_tvox_output_mode_set(instance, setup.mode, 2, is_too_wide ? matrix.data() : nullptr);

        for (const Signal& channel : instance.run(setup.noise(instance, 9, 0), setup.layout)) {
            EXPECT_EQ(peak(channel), 0);
        }
        double level = 0;
        for (const Signal& channel : instance.run(setup.noise(instance, 11, 0.5), setup.layout)) {
            EXPECT_TRUE(all_finite(channel));
            level += rms(channel);
        }
        EXPECT_GT(level, 1e-3);
    }
}

// The stride is prime to every count, so each layout meets each mode while the rest takes turns.
TEST(Combinations, KeepSilenceSilentAndNoiseFinite)
{
    sweep(67);
}

// Takes minutes: --gtest_also_run_disabled_tests.
TEST(Combinations, DISABLED_AllOfThem)
{
    sweep(1);
}

class AllFeatures : public testing::TestWithParam<Combination> {};

TEST_P(AllFeatures, AClearForgetsLoudNoiseAndInputThatIsNoNumber)
{
    const Combination& setup = GetParam();
    Instance fresh(setup.info());
    Instance used(setup.info());
    for (Instance* instance : {&fresh, &used}) {
        enable_features(*instance, setup.mode);
        setup.select_features(*instance);
    }
    const Channels signal = setup.noise(fresh, 32, 0.05);
    const Channels expected = fresh.run(signal, setup.layout);
    ASSERT_GT(rms(expected.at(0)), 1e-3);

    for (const float intruder : {1.0f, NAN, INFINITY, -3e38f}) {
        SCOPED_TRACE(intruder);
        // Long enough, once, for the content analysis to come to a verdict.
        Channels noises = setup.noise(used, intruder == 1 ? 400 : 24, 1);
        for (Signal& channel : noises) channel[1000] = intruder;
        used.run(noises, setup.layout);
        nuv_tvox_clear(used);
        EXPECT_TRUE(used.run(signal, setup.layout) == expected);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Chains, AllFeatures,
    testing::Values(Combination{NUV_TVOX_LAYOUT_2_0, NUV_TVOX_MODE_HEADPHONE_HEIGHT,
                                kSurroundDecoder, kAdvanced, NUV_TVOX_VIRTUAL_BASS_INLINE},
                    Combination{NUV_TVOX_LAYOUT_2_0, NUV_TVOX_MODE_VIRTUAL_7_1_4, kLtRt3dDecoder,
                                kBasic, NUV_TVOX_VIRTUAL_BASS_FFT},
                    Combination{NUV_TVOX_LAYOUT_5_1_2, NUV_TVOX_MODE_VIRTUAL_5_1_2, kNoUpmixer,
                                kAdvanced, NUV_TVOX_VIRTUAL_BASS_FFT},
                    Combination{NUV_TVOX_LAYOUT_5_1, NUV_TVOX_MODE_HEADPHONE, kSurroundDecoder,
                                kBasic, NUV_TVOX_VIRTUAL_BASS_INLINE},
                    Combination{NUV_TVOX_LAYOUT_5_1, NUV_TVOX_MODE_7_1_4, kSurroundDecoder, kBasic,
                                NUV_TVOX_VIRTUAL_BASS_INLINE, 1, 96000, 12}));

}  // namespace
