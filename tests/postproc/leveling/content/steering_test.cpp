// Each steering value against the feature that it steers, from input samples to output samples.
// The virtualizer's amount is tested with the virtualizers.
#include <gtest/gtest.h>

#include "tests/postproc/leveling/content/synthetic_content.h"
#include "tests/support/postproc_rig.h"

namespace {

using namespace test;
using Metadata = nuv_tvox_mi_metadata;

constexpr double kRate = 48000;
const size_t kLength = seconds(8);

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

constexpr Feature kDialogue{"dialogue enhancer",
                            [](nuv_tvox_state* state) {
                                nuv_tvox_de_enable_set(state, 1);
                                nuv_tvox_de_amount_set(state, 12);
                            },
                            nuv_tvox_mi2dialog_enhancer_steering_enable_set,
                            &Metadata::dialog_enhancer_speech_confidence};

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

TEST(Steering, Probe)
{
    Signal drop = content::babble(kLength, kRate);
    for (size_t i = 0; i < kLength; ++i) drop[i] *= i < kLength / 4 ? 2.f : 0.05f;
    const std::pair<const char*, Signal> signals[] = {
        {"speech", scaled(content::babble(kLength, kRate), .3)},
        {"music", scaled(content::chords(kLength, kRate), .3)},
        {"noise", noise(kLength, 0.003)},
        {"noise2", noise(kLength, 0.0007)},
        {"drop", drop}};
    for (const Feature& f : {kLeveler, kEqualizer, kDialogue, kSurroundBoost})
        for (auto& [n, s] : signals) {
            const double off = level(f, Use::off, s);
            Metadata lo{}, hi{};
            hi.*f.value = INT32_MAX;
            printf("%-18s %-7s off %.1f unsteered %.2f own %.2f lo %.2f hi %.2f\n", f.name, n, off,
                   level(f, Use::unsteered, s) - off, level(f, Use::steered, s) - off,
                   level(f, Use::steered, s, &lo) - off, level(f, Use::steered, s, &hi) - off);
        }
}

}  // namespace
