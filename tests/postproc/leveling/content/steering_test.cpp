// Each steering value against the feature that it steers, from input samples to output samples.
// The virtualizer's amount is tested with the virtualizers.
#include <gtest/gtest.h>

#include "tests/support/postproc_rig.h"
#include "tests/support/synthetic_content.h"

namespace {

using namespace test;
using Metadata = nuv_tvox_mi_metadata;

constexpr double kRate = 48000;
constexpr double kSeconds = 6;  // the music weights take 2 s to rise

struct Feature {
    const char* name;
    void (*set_up)(nuv_tvox_state*);
    void (*steering_enable_set)(nuv_tvox_state*, int32_t);
    int64_t Metadata::*value;
    uint32_t layout = NUV_TVOX_LAYOUT_2_0;
};

constexpr Feature kLeveler{
    "leveler", [](nuv_tvox_state* state) { nuv_tvox_volume_leveler_enable_set(state, 1); },
    nuv_tvox_mi2qv_leveler_steering_enable_set, &Metadata::volume_leveler_weight};

// Its target lacks the low middle, where the test signals are strongest.
constexpr Feature kEqualizer{"equalizer",
                             [](nuv_tvox_state* state) {
                                 const uint32_t centres[] = {1000, 4000};
                                 const int32_t gains[] = {-320, 320};
                                 nuv_tvox_ieq_enable_set(state, 1);
                                 nuv_tvox_ieq_bands_set(state, 2, centres, gains);
                             },
                             nuv_tvox_mi2ieq_steering_enable_set,
                             &Metadata::intelligent_equalizer_weight};

constexpr Feature kDialogue{
    "dialogue enhancer", [](nuv_tvox_state* state) { nuv_tvox_de_enable_set(state, 1); },
    nuv_tvox_mi2dialog_enhancer_steering_enable_set, &Metadata::dialog_enhancer_speech_confidence};

constexpr Feature kSurroundBoost{
    "surround boost", [](nuv_tvox_state* state) { nuv_tvox_surround_boost_set(state, 96); },
    nuv_tvox_mi2surround_compressor_steering_enable_set,
    &Metadata::surround_compressor_music_confidence, NUV_TVOX_LAYOUT_5_1};

enum class Use { off, unsteered, steered };

// The level, in dB, of the last quarter of the left output.
double level(const Feature& feature, Use use, const Signal& signal,
             const Metadata* supplied = nullptr)
{
    Instance instance;
    switch_defaults_off(instance);
    // So much that the analysis does not take the start of every programme for music.
    nuv_tvox_de_amount_set(instance, 12);
    Channels input(2, signal);
    if (feature.layout == NUV_TVOX_LAYOUT_5_1) {
        nuv_tvox_output_mode_set(instance, NUV_TVOX_MODE_HEADPHONE, 0, nullptr);
        input.resize(4, Signal(signal.size()));
        input.resize(6, signal);
    }
    if (use != Use::off) feature.set_up(instance);
    feature.steering_enable_set(instance, use == Use::steered);
    return to_db(rms(last(instance.run(input, feature.layout, 4, supplied)[0], signal.size() / 4)));
}

class Steering : public testing::Test {
protected:
    const Signal speech = scaled(syllables(seconds(kSeconds), kRate), 0.3);
    const Signal music = scaled(chords(seconds(kSeconds), kRate), 0.3);
    const Signal hiss = noise(seconds(kSeconds), 0.003);
};

TEST_F(Steering, ASuppliedValueMovesItsFeatureWhileTheSwitchIsOn)
{
    // The least that the output moves, in dB, as the value goes from 0 to 1.
    const std::pair<Feature, double> cases[] = {
        {kLeveler, 0.5}, {kEqualizer, -3}, {kDialogue, 6}, {kSurroundBoost, -2}};
    const Signal brief_speech(speech.begin(), speech.begin() + seconds(1));
    for (const auto& [feature, least_change] : cases) {
        SCOPED_TRACE(feature.name);
        const Metadata zeros{};
        Metadata full{};
        full.*feature.value = INT32_MAX;
        const double change = level(feature, Use::steered, speech, &full) -
                              level(feature, Use::steered, speech, &zeros);
        EXPECT_GT(change / least_change, 1);
        EXPECT_EQ(level(feature, Use::unsteered, brief_speech, &full),
                  level(feature, Use::unsteered, brief_speech, &zeros));
    }
}

TEST_F(Steering, TheAnalysisLetsEachFeatureWorkOnItsKindOfContentOnly)
{
    const struct {
        Feature feature;
        const Signal& treated;
        const Signal& spared;
    } cases[] = {{kLeveler, speech, hiss},
                 {kEqualizer, music, speech},
                 {kDialogue, speech, music},
                 {kSurroundBoost, speech, music}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.feature.name);
        // The feature's gain in dB when steered, as a share of that without steering.
        const auto share = [&](const Signal& signal) {
            const double off = level(c.feature, Use::off, signal);
            const double unsteered = level(c.feature, Use::unsteered, signal) - off;
            EXPECT_GT(std::abs(unsteered), 1);
            return (level(c.feature, Use::steered, signal) - off) / unsteered;
        };
        EXPECT_GT(share(c.treated), 0.5);
        EXPECT_LT(share(c.spared), 0.25);
    }
}

}  // namespace
