// The stage with its trained models, through the public interface.
#include <gtest/gtest.h>

#include <cmath>

#include "postproc/core/chain.h"
#include "tests/support/postproc_rig.h"
#include "tests/support/synthetic_content.h"

namespace {

using namespace test;
using nuv::nuv_tvox_mi_scores;

// Plays synthetic programmes through a complete Instance and checks the content analysis at both
// ends: the scores inside the chain, reached through analysis() and scores(), and the five
// fixed-point values that metadata() gets back from a block. metadata() has to process a further
// block to obtain them, so calling it advances the instance that the other two helpers look into.
// The steering switches are set before a signal is played wherever the values are to follow the
// content.
constexpr int64_t kOne = INT32_MAX;

nuv_tvox_init_info info_for(uint64_t rate, uint32_t extended = 0)
{
    nuv_tvox_init_info info = default_info();
    info.sample_rate = rate;
    info.mi_extended_analysis = extended;
    info.max_channels = 2;
    info.feature_profile = NUV_TVOX_PROFILE_MINIMAL;
    return info;
}

// The reference points into the chain, so the instance has to outlive it.
const nuv::nuv_tvox_mi_state& analysis(const Instance& instance)
{
    return *instance->chain->content_analysis.state();
}

const nuv_tvox_mi_scores& scores(const Instance& instance)
{
    return analysis(instance).analyzer.context.scores;
}

// The values that one more block, of silence, returns.
std::array<int64_t, 5> metadata(Instance& instance, const nuv_tvox_mi_metadata* supplied = nullptr)
{
    Channels output(instance.prepare(NUV_TVOX_LAYOUT_2_0, supplied),
                    Signal(instance.block_length()));
    // The cast compiles only while the result is exactly as large as five 64-bit integers; as an
    // array, the values can be compared in one go.
    return std::bit_cast<std::array<int64_t, 5>>(instance.process(PlanarBuffer(output, 0).get()));
}

TEST(ContentAnalysis, TellsTheClassesApartAtEveryRate)
{
    const struct {
        Signal (*make)(size_t, double);
        float nuv_tvox_mi_scores::*leader;
    } cases[] = {{steady_noise, &nuv_tvox_mi_scores::noise},
                 {chords, &nuv_tvox_mi_scores::music},
                 {syllables, &nuv_tvox_mi_scores::speech}};
    for (const uint32_t rate : {48000, 44100, 32000, 96000}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << rate << " Hz, case " << &c - cases);
            Instance instance(info_for(rate));
            nuv_tvox_mi2qv_leveler_steering_enable_set(instance, 1);
            nuv_tvox_de_amount_set(instance, 16);  // no start-up boost
            instance.run({c.make(seconds(4, rate), rate)}, NUV_TVOX_LAYOUT_1_0);

            const nuv_tvox_mi_scores& s = analysis(instance).tracker.smoothed;
            EXPECT_EQ(s.*c.leader, std::max({s.speech, s.music, s.noise, s.effects}));
            EXPECT_GT(s.*c.leader, 0.7f);
            const auto values = metadata(instance);
            // These comparisons work both ways: the first value must fall below half scale for
            // noise and must not do so for chords or syllables.
            EXPECT_EQ(values[0] < kOne / 2, c.make == steady_noise);
            EXPECT_EQ(values[1] > kOne / 2, c.make == chords);
            EXPECT_EQ(values[2] > kOne / 2, c.make == syllables);
        }
    }
}

TEST(ContentAnalysis, IsNeutralWithoutSteeringAndYieldsToTheCaller)
{
    Instance instance;
    // The float times 2^31 is already a whole number, about 878 million, so the exact comparison
    // below holds without a tolerance.
    const std::array<int64_t, 5> neutral{kOne, kOne, 0, 0, std::llround(0.408849f * 0x1p31)};
    EXPECT_EQ(metadata(instance), neutral);
    EXPECT_EQ(instance->chain->leveler_weight_floor, 1);

    nuv_tvox_mi2ieq_steering_enable_set(instance, 1);
    // Five different shares of full scale (0.5, 0.25, 0.375, 0 and 1), so that two swapped fields
    // would show.
    const nuv_tvox_mi_metadata supplied{1 << 30, 1 << 29, 3 << 28, 0, kOne};
    EXPECT_EQ(metadata(instance, &supplied), (std::bit_cast<std::array<int64_t, 5>>(supplied)));
    // Neither the unsteered block nor the one with supplied values may advance the tracker's ramp.
    EXPECT_EQ(analysis(instance).tracker.ramp_blocks_done, 0u);

    nuv_tvox_init_info info = default_info();
    info.mi_process_disable = 1;
    Instance without(info);
    nuv_tvox_mi2ieq_steering_enable_set(without, 1);
    EXPECT_EQ(metadata(without), (std::array<int64_t, 5>{kOne, kOne, 0, 0, kOne}));
}

TEST(ContentAnalysis, SurvivesWildInputAndScoresSilenceAsNothing)
{
    Instance instance(info_for(48000, 1));
    nuv_tvox_mi2ieq_steering_enable_set(instance, 1);
    nuv_tvox_mi2virtualizer_binaural_steering_enable_set(instance, 1);
    // The square of 1e19 still fits a float, that of 1e30 overflows to infinity. One instance
    // takes all five in turn, so the silence after the loop also proves that no NaN stays behind
    // in its state.
    for (const float wild : {1e4f, 1e19f, 1e30f, INFINITY, NAN}) {
        run_qmf(instance, {scaled(noise(8192, 1), wild), noise(8192, 1e-6)}, NUV_TVOX_LAYOUT_2_0);
        for (const float score :
             std::bit_cast<std::array<float, 7>>(analysis(instance).tracker.smoothed)) {
            // A NaN fails both comparisons and so fails the test, which a check for values outside
            // the range would miss.
            EXPECT_TRUE(score >= 0 && score <= 1) << wild;
        }
    }
    run_qmf(instance, Channels(2, Signal(seconds(1))), NUV_TVOX_LAYOUT_2_0);
    const nuv_tvox_mi_scores& s = scores(instance);
    EXPECT_EQ((std::array{s.speech, s.music, s.noise, s.effects, s.music_mode}),
              (std::array<float, 5>{}));
}

TEST(ContentAnalysis, ClearStartsOver)
{
    const Channels input{chords(seconds(0.5), 48000), noise(seconds(0.5), 0.01)};
    Instance instance(info_for(48000, 1));
    nuv_tvox_mi2ieq_steering_enable_set(instance, 1);
    nuv_tvox_mi2virtualizer_binaural_steering_enable_set(instance, 1);
    const auto play = [&] {
        instance.run(input, NUV_TVOX_LAYOUT_2_0);
        const auto& vectors = analysis(instance).analyzer.context.extractor.vectors;
        // The tuple copies the vectors only once metadata() has returned, so they are compared as
        // its extra block left them, in both runs alike.
        return std::tuple(vectors.main, vectors.binaural, metadata(instance));
    };
    const auto first = play();
    nuv_tvox_clear(instance);
    EXPECT_EQ(play(), first);
}

TEST(ContentAnalysis, UndoesThePregainOnTheBinauralPathOnly)
{
    const auto analysed_level = [](int binaural, int pregain) {
        Instance instance(info_for(48000, 1));
        nuv_tvox_mi2virtualizer_binaural_steering_enable_set(instance, binaural);
        nuv_tvox_mi2ieq_steering_enable_set(instance, 1);
        nuv_tvox_pregain_set(instance, pregain);
        instance.run(noise_channels(2, 4096, 0.01), NUV_TVOX_LAYOUT_2_0);
        return nuv::MiSpectrum(analysis(instance).analyzer.context.frame_slot.frame).total;
    };
    const float plain = analysed_level(0, 0);
    EXPECT_EQ(analysed_level(0, -192), plain);
    EXPECT_NEAR(analysed_level(1, 96) / plain, 2, 1e-4);
    // Both ratios share a factor of 2. The further 3.981 is 10^(12/20), or 12 dB, for a setting of
    // -192, which makes 16 steps to the decibel.
    EXPECT_NEAR(analysed_level(1, -192) / plain, 2 * 3.981, 0.01);
}

TEST(ContentAnalysis, TakesTheVirtualizerOffAfterBinauralInput)
{
    // The far ear hears the source 0.5 ms later and through a low-pass.
    const Signal near = mixed(chords(seconds(7), 48000), noise(seconds(7), 0.01));
    Signal far(near.size());
    // 24 samples are 0.5 ms at 48 kHz. Starting there keeps both indices in range, and 0.2 / (1 -
    // 0.8) = 1 leaves the lowest frequencies at full level.
    for (size_t i = 24; i < far.size(); ++i) far[i] = 0.8f * far[i - 1] + 0.2f * near[i - 24];
    const Signal start(near.begin(), near.begin() + seconds(4));

    for (const bool is_binaural : {true, false}) {
        Instance instance(info_for(48000, 1));
        nuv_tvox_mi2virtualizer_binaural_steering_enable_set(instance, 1);
        instance.run({near, is_binaural ? far : scaled(near, 0.4)}, NUV_TVOX_LAYOUT_2_0);
        EXPECT_EQ(scores(instance).binaural > 0.5f, is_binaural);
        // Both cases now get the same plain stereo, so a difference in the value can come only
        // from what was played before.
        instance.run({start, scaled(start, 0.4)}, NUV_TVOX_LAYOUT_2_0);
        EXPECT_NEAR(static_cast<double>(metadata(instance)[4]) / kOne, is_binaural ? 0 : 1, 0.1);
    }
}

}  // namespace
