/*
 * Applies one common gain to all channels of a sub-block while delaying them by one sub-block,
 * which lets the gain come down before a peak leaves. Each call measures the incoming peak, moves
 * the envelope on, and cross-fades from the previous gain to the new one over the samples that
 * leave. The fixed output gain is part of the same multiplication, so thresholds are in input
 * units.
 */
#include "postproc/core/output/peak_limiter.h"

#include <algorithm>

#include "common/ring_position.h"
#include "dsp/primitives/measures.h"
#include "dsp/simd.h"

namespace nuv {
namespace {

// The fast gain is left to handle reductions of up to 1.5 dB alone.
constexpr float kFastRange = 0.841400146484375f;
constexpr float kInverseFastRange = 1.18849515914917f;

// Short sub-blocks hold for more of them.
unsigned hold_length_for(unsigned length)
{
    // This makes 96, 80 and, at a length of 64, 64 samples of hold.
    return length == 32 ? 3 : length == 40 ? 2 : 1;
}

// The lowest of `wanted` and the last few gains that were.
float hold(nuv_tvox_peak_limiter& limiter, float wanted)
{
    const auto held = std::span(limiter.held_gains).first(limiter.hold_length);
    // The minimum is taken before the slot is overwritten, so the oldest gain still counts this
    // time.
    const float lowest = std::min(wanted, *std::min_element(held.begin(), held.end()));
    unsigned& position = limiter.envelope.hold_position;
    held[position] = wanted;
    position = zep::ring_next(position, static_cast<unsigned>(held.size()));
    return lowest;
}

void follow_peak(nuv_tvox_peak_limiter& limiter, float peak)
{
    LimiterEnvelope& state = limiter.envelope;
    const LimiterCoefficients& poles = *limiter.coefficients;

    // The gain has to fit both the sub-block that leaves now and the one that has come in.
    const float level = state.slow_gain * std::max(state.previous_peak, peak);
    state.previous_peak = peak;
    // The first case also covers silence, so the division never sees a level of zero.
    const float wanted = limiter.threshold >= level ? 1 : limiter.threshold * (1 / level);
    const float held = hold(limiter, wanted);

    // The highest gain that keeps the peak within the threshold. With a threshold of 0.1, a slow
    // gain of 0.8 and a peak of 0.2, the level is 0.16, `wanted` is 0.625 and the ceiling 0.5.
    const float ceiling = state.slow_gain * wanted;
    if (ceiling < state.gain) {
        state.gain = ceiling;
        state.fast_gain = wanted;
        state.hold_position = 0;
    } else {
        state.fast_gain = poles.release.step(state.fast_gain, held);
        // A release never lowers the gain and never lifts it past the ceiling.
        state.gain = std::min(ceiling, std::max(state.gain, state.slow_gain * state.fast_gain));
    }

    // Changes only after the gain is settled, so it counts from the next sub-block on. Below the
    // fast range it heads for the value that would leave the fast gain at its limit: from 1 with a
    // fast gain of 0.5, towards 0.594.
    state.slow_gain =
        state.fast_gain >= kFastRange
            ? poles.slow_release.step(state.slow_gain, 1)
            : poles.slow_attack.step(state.slow_gain,
                                     state.slow_gain * state.fast_gain * kInverseFastRange);
}

}  // namespace

nuv_tvox_peak_limiter make_peak_limiter(uint32_t sample_rate, unsigned length,
                                        std::span<float> delay)
{
    nuv_tvox_peak_limiter limiter;
    limiter.length = length;
    limiter.hold_length = hold_length_for(length);
    limiter.ramp = NUV_TVOX_PVT_limiter_ramp_table(length);
    limiter.delay = delay;
    // Needs the length set above, which is half of the lookup's key.
    NUV_TVOX_PVT_smoothing_table_select(limiter, sample_rate);
    restart_limiter(limiter);
    return limiter;
}

void restart_limiter(nuv_tvox_peak_limiter& limiter)
{
    limiter.envelope = {};
    std::fill(limiter.delay.begin(), limiter.delay.end(), 0.0f);
}

void NUV_TVOX_PVT_smoothing_table_select(nuv_tvox_peak_limiter& limiter, uint32_t sample_rate)
{
    const auto* coefficients = NUV_TVOX_PVT_limiter_coef_rows(sample_rate, limiter.length);
    if (sample_rate == limiter.sample_rate || !coefficients) return;
    limiter.sample_rate = sample_rate;
    limiter.coefficients = coefficients;
    // The overall gain is kept, so the output level does not jump.
    limiter.envelope.slow_gain = limiter.envelope.fast_gain = 1;
}

void NUV_TVOX_PVT_peak_scale(nuv_tvox_peak_limiter& limiter, std::span<float* const> out,
                             std::span<float* const> in)
{
    const size_t length = limiter.length;
    float peak = 0;
    for (const float* samples : in) peak = std::max(peak, tqs::abs_max(samples, limiter.length));

    // Read before follow_peak replaces the gain; the fade starts where the last one ended.
    const float from = limiter.envelope.gain * kLimiterOutputGain;
    follow_peak(limiter, peak);
    const float to = limiter.envelope.gain * kLimiterOutputGain;

    for (size_t i = 0; i < length; i += simd::kLanes) {
        const simd::f32v rising = simd::load(limiter.ramp + i);
        // The ramp read backwards. Both ramps add up to about 1, so an unchanged gain stays level
        // across the fade.
        const simd::f32v falling =
            simd::reverse(simd::load(limiter.ramp + length - simd::kLanes - i));
        const simd::f32v gain = rising * to + falling * from;
        for (size_t channel = 0; channel < in.size(); ++channel) {
            float* delayed = &limiter.delay[channel * length + i];
            // The delayed samples are loaded and the new ones stored before the output is written,
            // which is what allows `out` to be `in`.
            const simd::f32v leaving = simd::load(delayed);
            simd::store(delayed, simd::load(in[channel] + i));
            simd::store(out[channel] + i, leaving * gain);
        }
    }
}

}  // namespace nuv
