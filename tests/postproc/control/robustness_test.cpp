// Combinations of layouts, modes and features, and input that is no audio.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "tests/postproc/control/all_features.h"
#include "tests/support/postproc_rig.h"

namespace {

using namespace test;

constexpr uint32_t kLayouts[] = {
    NUV_TVOX_LAYOUT_1_0,   NUV_TVOX_LAYOUT_2_0,   NUV_TVOX_LAYOUT_5_1,   NUV_TVOX_LAYOUT_7_1,
    NUV_TVOX_LAYOUT_5_1_2, NUV_TVOX_LAYOUT_7_1_2, NUV_TVOX_LAYOUT_5_1_4, NUV_TVOX_LAYOUT_7_1_4};

enum Upmixer : uint32_t { kNoUpmixer, kSurroundDecoder, kLtRt3dDecoder };
// The values are passed straight to the virtualizer mode setters, and combination() relies on
// kAdvanced following kBasic.
enum Virtualizer : uint32_t { kBasic = 1, kAdvanced = 2 };

// One point of the sweep. It is filled by position, so the order of the fields must match the
// braces in combination() and in the parameter list further down.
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
        // Both decoders are set each time, so at most one is on whatever was enabled before.
        nuv_tvox_surround_decoder_enable_set(instance, upmixer == kSurroundDecoder);
        nuv_tvox_ltrt3d_decoder_enable_set(instance, upmixer == kLtRt3dDecoder);
        nuv_tvox_headphone_virtualizer_mode_set(instance, virtualizer);
        nuv_tvox_speaker_virtualizer_mode_set(instance, virtualizer);
        nuv_tvox_bass_extraction_enable_set(instance, bass_extraction);
        nuv_tvox_virtual_bass_mode_set(instance, 3);
    }

    Channels noise(const Instance& instance, size_t blocks, double peak) const
    {
        // The low four bits of a layout are its channel count.
        return noise_channels(layout & 0xF, blocks * instance.block_length(), peak);
    }
};

// The product of the bases used in combination(), 18,432. A new option has to be added in both
// places, or part of the range is missed or repeated.
constexpr uint32_t kCombinationCount = 8 * 16 * 3 * 2 * 3 * 2 * 2 * 2;

Combination combination(uint32_t number)
{
    // Splits the number into digits of differing bases, the layout being the lowest. The digits
    // must be taken in order, which braces guarantee. For 67 the first is 67 % 8 = 3, a 7.1
    // layout, and the remaining 8 gives mode 8; all later digits are 0, so this is 48 kHz with two
    // channels.
    const auto digit = [&](uint32_t base) { return std::exchange(number, number / base) % base; };
    return {kLayouts[digit(8)],     digit(16),        digit(3),
            kBasic + digit(2),      digit(3),         digit(2),
            48000 * (1 + digit(2)), 2 + 10 * digit(2)};
}

// The instance's memory is of exactly the queried size, guarded, and full of NaNs.
void sweep(uint32_t stride)
{
    // Stops after the first combination that fails; its traced number can be passed to
    // combination() to rebuild the setup.
    for (uint32_t number = 0; number < kCombinationCount && !testing::Test::HasFailure();
         number += stride) {
        SCOPED_TRACE(number);
        const Combination setup = combination(number);
        Instance instance(setup.info());
        setup.select_features(instance);
        // A mode that is wider than the output needs a matrix.
        const bool is_too_wide = nuv_tvox_get_process_channels(setup.mode) > setup.max_channels;
        // Enough for the widest mode, twelve rows of two columns, each gain a quarter.
        const std::vector<int32_t> matrix(12 * 2, 4096);
        nuv_tvox_output_mode_set(instance, setup.mode, 2, is_too_wide ? matrix.data() : nullptr);

        // Silence comes first, while there is no history that could ring on. The output must be
        // exactly zero, so NaNs left in the memory would show up too.
        for (const Signal& channel : instance.run(setup.noise(instance, 9, 0), setup.layout)) {
            EXPECT_EQ(peak(channel), 0);
        }
        double level = 0;
        for (const Signal& channel : instance.run(setup.noise(instance, 11, 0.5), setup.layout)) {
            EXPECT_TRUE(all_finite(channel));
            level += rms(channel);
        }
        // Finite output could still be silence, so the noise must also get through on at least one
        // channel.
        EXPECT_GT(level, 1e-3);
    }
}

// The stride is prime to every count, so each layout meets each mode while the rest takes turns.
TEST(Combinations, KeepSilenceSilentAndNoiseFinite)
{
    // This visits 276 combinations. The lowest two digits repeat after 8 x 16 = 128 numbers, so
    // the first 128 steps already cover each pair of layout and mode.
    sweep(67);
}

// The sweep above, through every combination instead of one in 67. It takes about 35 s in a
// release build and many times that under the sanitizers and the emulator, for faults that the
// sweep above finds too unless they lie in a single combination; so it runs only when asked for.
TEST(Combinations, AllOfThem)
{
    // Any value of the variable runs the sweep, even 0, as only its presence is tested.
    if (std::getenv("ZEPDEC_LONG_TESTS") == nullptr)
        GTEST_SKIP() << "all 18,432 combinations take 35 s in a release build and minutes under "
                        "the sanitizers; ZEPDEC_LONG_TESTS=1 runs them";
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
        // It has to follow enable_features, as its choices of upmixer, virtualizer and bass are
        // the ones that should hold.
        setup.select_features(*instance);
    }
    const Channels signal = setup.noise(fresh, 32, 0.05);
    const Channels expected = fresh.run(signal, setup.layout);
    // Without a signal here, the comparison below could succeed on two silent outputs.
    ASSERT_GT(rms(expected.at(0)), 1e-3);

    for (const float intruder : {1.0f, NAN, INFINITY, -3e38f}) {
        SCOPED_TRACE(intruder);
        // Long enough, once, for the content analysis to come to a verdict.
        Channels noises = setup.noise(used, intruder == 1 ? 400 : 24, 1);
        for (Signal& channel : noises) channel[1000] = intruder;
        used.run(noises, setup.layout);
        nuv_tvox_clear(used);
        // An exact comparison, not a tolerance: after the clear, the used instance must repeat a
        // new one sample for sample. That also requires the clear to keep the parameters, since
        // they are not set again, and each round starts from the state the last clear left.
        EXPECT_TRUE(used.run(signal, setup.layout) == expected);
    }
}

// Four chains end in two channels and cover both virtualizers and both kinds of virtual bass. The
// last one has twelve real outputs at 96 kHz.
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

enum class Entry { pcm, qmf };

struct Chain {
    const char* name;
    uint32_t layout;
    uint32_t mode;
    uint32_t upmixer;
    bool every_feature = false;
    Entry entry = Entry::pcm;
    uint32_t virtualizer = kBasic;
    uint32_t sample_rate = 48000;
};

// The upmixers alone first, as they smooth band statistics over seconds; then every stage that
// keeps a history, behind both entry points.
constexpr Chain kChains[] = {
    {"StereoTo512BySurroundDecoder", NUV_TVOX_LAYOUT_2_0, NUV_TVOX_MODE_5_1_2, kSurroundDecoder},
    {"StereoTo512ByLtRt3d", NUV_TVOX_LAYOUT_2_0, NUV_TVOX_MODE_5_1_2, kLtRt3dDecoder},
    {"StereoToHeadphones", NUV_TVOX_LAYOUT_2_0, NUV_TVOX_MODE_HEADPHONE, kSurroundDecoder},
    {"FiveOneToHeadphones", NUV_TVOX_LAYOUT_5_1, NUV_TVOX_MODE_HEADPHONE, kSurroundDecoder},
    {"StereoTo512AsQmf", NUV_TVOX_LAYOUT_2_0, NUV_TVOX_MODE_5_1_2, kSurroundDecoder, false,
     Entry::qmf},
    {"StereoWithEveryFeature", NUV_TVOX_LAYOUT_2_0, NUV_TVOX_MODE_STEREO, kNoUpmixer, true},
    {"StereoToAdvancedHeadphones", NUV_TVOX_LAYOUT_2_0, NUV_TVOX_MODE_HEADPHONE_HEIGHT,
     kSurroundDecoder, true, Entry::pcm, kAdvanced},
    {"FiveOneToVirtualSpeakers", NUV_TVOX_LAYOUT_5_1, NUV_TVOX_MODE_VIRTUAL_5_1, kSurroundDecoder,
     true},
    {"FiveOneToHeadphonesAsQmf", NUV_TVOX_LAYOUT_5_1, NUV_TVOX_MODE_HEADPHONE, kSurroundDecoder,
     true, Entry::qmf},
    {"FiveOneTo714At96kHz", NUV_TVOX_LAYOUT_5_1, NUV_TVOX_MODE_7_1_4, kSurroundDecoder, true,
     Entry::pcm, kBasic, 96000},
};

// The last two are finite, but their squares overflow a float, so a test for NaN and infinity
// alone would let them through to become infinite in a power estimate.
constexpr float kBadSamples[] = {NAN, INFINITY, -INFINITY, 1e25f, -3e38f};

// An instance set up for one chain. Successive runs continue the same history, which lets silence
// follow the damaged programme.
class Pipeline {
public:
    explicit Pipeline(const Chain& chain)
        : chain_(chain),
          instance_(
              {chain.sample_rate, NUV_TVOX_FILTERBANK_LEGACY, 0, 1,
               chain.every_feature ? NUV_TVOX_VIRTUAL_BASS_INLINE : NUV_TVOX_VIRTUAL_BASS_NONE, 12,
               NUV_TVOX_PROFILE_FULL})
    {
        if (chain.every_feature) enable_features(instance_, chain.mode);
        // These come after enable_features, so the chain's own upmixer and virtualizer win.
        nuv_tvox_surround_decoder_enable_set(instance_, chain.upmixer == kSurroundDecoder);
        nuv_tvox_ltrt3d_decoder_enable_set(instance_, chain.upmixer == kLtRt3dDecoder);
        nuv_tvox_headphone_virtualizer_mode_set(instance_, chain.virtualizer);
        nuv_tvox_speaker_virtualizer_mode_set(instance_, chain.virtualizer);
        if (!chain.every_feature) nuv_tvox_output_mode_set(instance_, chain.mode, 0, nullptr);
    }

    Channels run(const Channels& input)
    {
        return chain_.entry == Entry::qmf ? run_qmf(instance_, input, chain_.layout)
                                          : instance_.run(input, chain_.layout);
    }

private:
    // Held by reference, so the chain must outlive the pipeline; the test parameter does.
    const Chain& chain_;
    Instance instance_;
};

// Relative to the expected level, or to -80 dBFS where silence is expected.
double difference_db(Samples actual, Samples expected)
{
    double error = 0;
    for (size_t i = 0; i < expected.size(); ++i) error += std::pow(actual[i] - expected[i], 2);
    // The floor also avoids a division by zero for a silent channel. An error of 0.01 against a
    // level of 0.1 gives -20 dB, the limit used below.
    const double reference = std::max(rms(expected), from_db(-80));
    return to_db(std::sqrt(error / static_cast<double>(expected.size())) / reference);
}

class OneBadSample : public testing::TestWithParam<Chain> {};

// What is no audio enters as a moment of silence, which the output has forgotten two seconds later;
// silence after it stays silent.
TEST_P(OneBadSample, IsForgottenWithinTwoSeconds)
{
    const Chain& chain = GetParam();
    const auto duration = [&](double length) { return seconds(length, chain.sample_rate); };
    const size_t channels = chain.layout & 0xF;
    const Channels programme = noise_channels(channels, duration(3), 0.25);
    const Channels silence(channels, Signal(duration(1.5)));
    // At 48 kHz this is sample 24,077. Comparison resumes two seconds later, at 120,077, which
    // leaves 23,923 of the 144,000 samples to compare.
    const size_t damage = duration(0.5) + 77;

    Pipeline clean(chain);
    const Channels expected = clean.run(programme);
    ASSERT_FALSE(expected.empty());
    for (const float bad : kBadSamples) {
        SCOPED_TRACE(bad);
        Channels damaged = programme;
        damaged[0][damage] = bad;
        // A new pipeline for each value keeps one bad sample from influencing the next, and it
        // starts in the same state as the clean one.
        Pipeline pipeline(chain);
        const Channels output = pipeline.run(damaged);
        const Channels quiet = pipeline.run(silence);
        ASSERT_EQ(output.size(), expected.size());
        for (size_t channel = 0; channel < output.size(); ++channel) {
            SCOPED_TRACE(channel);
            // This covers the whole output, including the moment of the damage: two seconds are
            // allowed for the level to recover, but none for NaN or infinity.
            EXPECT_TRUE(all_finite(output[channel]) && all_finite(quiet[channel]));
            const size_t recovered = damage + duration(2);
            EXPECT_LT(difference_db(after(output[channel], recovered),
                                    after(expected[channel], recovered)),
                      -20);
            EXPECT_LT(rms(last(quiet[channel], duration(0.5))), from_db(-90));
        }
    }
}

// GoogleTest uses the chain's name as part of the test name, so names must be unique and contain
// only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Chains, OneBadSample, testing::ValuesIn(kChains),
                         [](const auto& row) { return std::string(row.param.name); });

}  // namespace
