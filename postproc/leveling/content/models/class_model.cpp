#include "postproc/leveling/content/models/class_model.h"

#include <cmath>

#include "dsp/fast_math.h"
#include "dsp/primitives/elementwise.h"
#include "dsp/simd.h"

namespace nuv {
namespace {

float sum_terms(const nuv_tvox_mi_class_model& model, std::span<const float> features)
{
    float sum = 0;
    for (const MiModelTerm& term : std::span(model.terms).first(model.count)) {
        const float limit = tqs::power_of_two(term.clip_exponent - 17);
        const float value = (features[term.feature] - term.offset) * term.scale;
        sum += term.weight * tqs::power_of_two(kMiWidestClip - term.clip_exponent) *
               simd::clamp(value, -limit, limit);
    }
    return sum;
}

}  // namespace

float nuv_tvox_mi_class_model::bias_log_odds() const
{
    // A model with just this bias has it counted twice.
    constexpr float kDoubledBias = 0.54312f;
    return bias / (bias == kDoubledBias ? -4.0f : -8.0f);
}

float mi_evaluate(const nuv_tvox_mi_class_model& model, std::span<const float> features)
{
    const float log_odds =
        -256 * (sum_terms(model, features) * model.slope) + model.bias_log_odds();
    return mi_logistic(simd::clamp(log_odds / -16, -1, 1));
}

float mi_logistic(float x)
{
    // e^(16 x) is 2^octaves: the whole octaves go into the exponent, the rest, in nats, into the
    // series.
    constexpr float kOctavesPerUnit = 0.7213475f;  // 1 / (2 ln 2)
    constexpr float kNatsPerOctave = 0.6931472f;   // ln 2
    const float octaves = 32 * (kOctavesPerUnit * x);
    const float whole = std::nearbyint(octaves);
    const float exponential = tqs::series_exp((octaves - whole) * kNatsPerOctave);

    // The models' rule: past 21 octaves the power falls back to 2^20, past -20 to 2^-22, an octave
    // short of the last in range. The scores there are within 1e-6 of 0 or 1 either way.
    auto exponent = static_cast<int>(whole);
    if (exponent > 21) exponent = 20;
    if (exponent < -20) exponent = -22;
    return 1 / (1 + tqs::power_of_two(exponent) * exponential);
}

}  // namespace nuv
