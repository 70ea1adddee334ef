// The stage with its trained models, through the public interface.
#include <gtest/gtest.h>

#include <cmath>

#include "postproc/core/chain.h"
#include "tests/support/postproc_rig.h"

namespace {

using namespace test;
using nuv::nuv_tvox_mi_scores;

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
    return std::bit_cast<std::array<int64_t, 5>>(instance.process(PlanarBuffer(output, 0).get()));
}

// Four plucked triads, half a second each.
Signal chords(size_t length, double rate)
{
    const int notes[4][3] = {{0, 4, 7}, {-3, 0, 4}, {-7, -3, 0}, {-5, -1, 2}};
    const auto chord_length = static_cast<size_t>(rate / 2);
    Signal bar;
    for (const auto& triad : notes) {
        Signal chord(chord_length);
        for (const int note : triad) {
            for (const int harmonic : {1, 2, 3, 4, 6}) {
                const double hertz = 261.6 * std::exp2(note / 12.0) * harmonic;
                chord = mixed(chord, tone(chord_length, hertz, 0.03 / harmonic, rate));
            }
        }
        float gain = 1;
        for (const float sample : chord)
            bar.push_back(sample * (gain *= 1 - 2 / static_cast<float>(rate)));
    }
    Signal signal(length);
    for (size_t i = 0; i < length; ++i) signal[i] = bar[i % bar.size()];
    return signal;
}

// A buzz with a gliding pitch and three moving formants.
Signal syllable(double rate, Random& random)
{
    const double pitch = random.uniform(100, 150);
    Signal signal(static_cast<size_t>(random.uniform(0.1, 0.3) * rate));
    const auto progress = [&](size_t i) {
        return static_cast<double>(i) / static_cast<double>(signal.size());
    };
    double phase = 0;
    for (size_t i = 0; i < signal.size(); ++i) {
        phase += pitch * (1.1 - 0.2 * progress(i)) / rate;
        signal[i] =
            static_cast<float>((phase - std::floor(phase) - 0.5) * std::sin(M_PI * progress(i)));
    }
    for (const auto& [low, high] : {std::pair{300, 800}, {900, 2200}, {2400, 3200}}) {
        const double from = random.uniform(low, high);
        const double to = random.uniform(low, high);
        const double radius = 1 - M_PI * 90 / rate;
        double last = 0;
        double before_last = 0;
        for (size_t i = 0; i < signal.size(); ++i) {
            const double pull =
                2 * radius * std::cos(2 * M_PI * std::lerp(from, to, progress(i)) / rate);
            const double now =
                signal[i] + pull * (last - signal[i]) + radius * radius * (signal[i] - before_last);
            before_last = std::exchange(last, now);
            signal[i] = static_cast<float>(now);
        }
    }
    return scaled(signal, random.uniform(0.03, 0.15));
}

// Syllables, some of them followed by a hiss or a pause.
Signal babble(size_t length, double rate)
{
    Random random(3);
    Signal signal;
    const auto append = [&](const Signal& part) {
        signal.insert(signal.end(), part.begin(), part.end());
    };
    while (signal.size() < length) {
        append(syllable(rate, random));
        const auto gap = static_cast<size_t>(random.uniform(0.04, 0.15) * rate);
        const int kind = random.between(0, 2);
        if (kind != 0) append(noise(gap, kind == 1 ? 0.01 : 0.0001, random.next()));
    }
    signal.resize(length);
    return signal;
}

Signal steady_noise(size_t length, double)
{
    return noise(length, 0.05);
}

TEST(ContentAnalysis, TellsTheClassesApartAtEveryRate)
{
    const struct {
        Signal (*make)(size_t, double);
        float nuv_tvox_mi_scores::*leader;
    } cases[] = {{steady_noise, &nuv_tvox_mi_scores::noise},
                 {chords, &nuv_tvox_mi_scores::music},
                 {babble, &nuv_tvox_mi_scores::speech}};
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
            EXPECT_EQ(values[0] < kOne / 2, c.make == steady_noise);
            EXPECT_EQ(values[1] > kOne / 2, c.make == chords);
            EXPECT_EQ(values[2] > kOne / 2, c.make == babble);
        }
    }
}

TEST(ContentAnalysis, IsNeutralWithoutSteeringAndYieldsToTheCaller)
{
    Instance instance;
    const std::array<int64_t, 5> neutral{kOne, kOne, 0, 0, std::llround(0.408849f * 0x1p31)};
    EXPECT_EQ(metadata(instance), neutral);
    EXPECT_EQ(instance->chain->leveler_weight_floor, 1);

    nuv_tvox_mi2ieq_steering_enable_set(instance, 1);
    const nuv_tvox_mi_metadata supplied{1 << 30, 1 << 29, 3 << 28, 0, kOne};
    EXPECT_EQ(metadata(instance, &supplied), (std::bit_cast<std::array<int64_t, 5>>(supplied)));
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
    for (const float wild : {1e4f, 1e19f, 1e30f, INFINITY, NAN}) {
        run_qmf(instance, {scaled(noise(8192, 1), wild), noise(8192, 1e-6)}, NUV_TVOX_LAYOUT_2_0);
        for (const float score :
             std::bit_cast<std::array<float, 7>>(analysis(instance).tracker.smoothed)) {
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
    EXPECT_NEAR(analysed_level(1, -192) / plain, 2 * 3.981, 0.01);
}

TEST(ContentAnalysis, TakesTheVirtualizerOffAfterBinauralInput)
{
    // The far ear hears the source 0.5 ms later and through a low-pass.
    const Signal near = mixed(chords(seconds(7), 48000), noise(seconds(7), 0.01));
    Signal far(near.size());
    for (size_t i = 24; i < far.size(); ++i) far[i] = 0.8f * far[i - 1] + 0.2f * near[i - 24];
    const Signal start(near.begin(), near.begin() + seconds(4));

    for (const bool is_binaural : {true, false}) {
        Instance instance(info_for(48000, 1));
        nuv_tvox_mi2virtualizer_binaural_steering_enable_set(instance, 1);
        instance.run({near, is_binaural ? far : scaled(near, 0.4)}, NUV_TVOX_LAYOUT_2_0);
        EXPECT_EQ(scores(instance).binaural > 0.5f, is_binaural);
        instance.run({start, scaled(start, 0.4)}, NUV_TVOX_LAYOUT_2_0);
        EXPECT_NEAR(static_cast<double>(metadata(instance)[4]) / kOne, is_binaural ? 0 : 1, 0.1);
    }
}

}  // namespace
