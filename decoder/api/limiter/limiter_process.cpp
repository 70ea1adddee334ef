// The limiter's signal path.
#include <algorithm>
#include <cmath>
#include <span>

#include "decoder/api/limiter/limiter.h"
#include "dsp/primitives/measures.h"
#include "dsp/simd.h"

namespace omc {
namespace {

constexpr float kBoostToGain = 1 / zep_omc_int_QVLIM_ONE_OVER_256_S;

// While the fast gain takes away more than 1.5 dB, the ceiling sinks to take over the excess.
constexpr float kFastGainFloor = 0.841400146484375f;
constexpr float kCeilingHeadroom = 1.1884765625f;

using SubBlock = std::array<float, kMaxLimiterWindow>;

// out[i] = body(i, in[i]), a vector at a time where the strides allow it.
template <class Body>
void transform(float* out, uint64_t out_stride, const float* in, uint64_t in_stride, size_t count,
               Body body)
{
    if (in_stride == 1 && out_stride == 1) {
        simd::for_each(count, [&]<class V>(V, size_t i) {
            simd::store(out + i, body(i, simd::load<V>(in + i)));
        });
    } else {
        for (size_t i = 0; i < count; ++i) out[i * out_stride] = body(i, in[i * in_stride]);
    }
}

void clip(const qvlim_ctx& limiter, float* out, uint64_t out_stride, const float* in,
          uint64_t in_stride)
{
    const float peak = limiter.peak;
    const float gain = limiter.boost * kBoostToGain;
    transform(out, out_stride, in, in_stride, limiter.block_size,
              [=](size_t, auto sample) { return simd::clamp(sample, -peak, peak) * gain; });
}

float channel_peak(const float* samples, uint64_t stride, uint32_t count)
{
    if (stride == 1) return tqs::abs_max(samples, count);
    // Four maxima, so that each comparison need not wait for the one before.
    simd::f32x4 peaks{};
    for (size_t i = 0; i < count; i += 4) {
        const float* at = samples + i * stride;
        const simd::f32x4 four{at[0], at[stride], at[2 * stride], at[3 * stride]};
        peaks = simd::max(simd::abs(four), peaks);
    }
    return simd::max_lane(peaks);
}

void move_ceiling(LimiterGain& gain, const LimiterCoefficients& coefs)
{
    const float ceiling = gain.ceiling_gain;
    gain.ceiling_gain = gain.fast_gain < kFastGainFloor
                            ? coefs.ceiling_fall * ceiling + coefs.ceiling_fall_complement *
                                                                 kCeilingHeadroom * ceiling *
                                                                 gain.fast_gain
                            : coefs.ceiling_rise * ceiling + coefs.ceiling_rise_complement;
}

// The gain must suit both the sub-block that comes out now and the one that has just come in.
void update_gain(qvlim_ctx& limiter, float incoming_peak)
{
    LimiterGain& gain = limiter.gain;
    const float level = std::max(gain.prev_peak, incoming_peak);
    gain.prev_peak = incoming_peak;
    gain.start_gain = gain.limiter_gain;

    // The target does not go through the ceiling, whose rounding could make a held peak attack
    // again.
    const bool is_over = gain.ceiling_gain * level > limiter.peak;
    const float target = is_over ? limiter.peak / level : gain.ceiling_gain;
    const float instant_gain = is_over ? limiter.peak / (gain.ceiling_gain * level) : 1;

    if (target < gain.limiter_gain) {
        gain.limiter_gain = target;
        gain.fast_gain = instant_gain;
        gain.hold_count = 0;
    } else if (gain.hold_count < limiter.window->hold_blocks) {
        ++gain.hold_count;
    } else {
        const float release = limiter.coefs->release;
        gain.fast_gain = release * gain.fast_gain + (1 - release) * instant_gain;
        gain.limiter_gain =
            std::min(std::max(gain.limiter_gain, gain.ceiling_gain * gain.fast_gain), target);
    }
    move_ceiling(gain, *limiter.coefs);
}

// The whole gain for each sample of the sub-block that comes out.
void fill_ramp(const qvlim_ctx& limiter, SubBlock& ramp)
{
    const float from = limiter.gain.start_gain * limiter.prev_boost * kBoostToGain;
    const float to = limiter.gain.limiter_gain * limiter.boost * kBoostToGain;
    const float* shape = limiter.window->shape;
    const size_t length = limiter.window->length;
    for (size_t i = 0; i < length; ++i) ramp[i] = to * shape[i] + from * shape[length - 1 - i];
}

void delay_and_scale(float* out, uint64_t out_stride, const float* in, uint64_t in_stride,
                     std::span<float> delay, const SubBlock& ramp)
{
    transform(out, out_stride, in, in_stride, delay.size(), [&]<class V>(size_t i, V sample) {
        const V delayed = simd::load<V>(&delay[i]);
        simd::store(&delay[i], sample);
        return delayed * simd::load<V>(&ramp[i]);
    });
}

}  // namespace

void zep_omc_int_qvlim_process_indirect(qvlim_ctx& limiter, float* const* out,
                                        const float* const* detect, const float* const* in,
                                        uint64_t in_stride, uint64_t out_stride,
                                        uint32_t detect_channels)
{
    if (!limiter.enable) return;
    if (limiter.hard_clip) {
        for (size_t channel = 0; channel < limiter.num_channels; ++channel) {
            if (in[channel]) clip(limiter, out[channel], out_stride, in[channel], in_stride);
        }
        return;
    }
    if (!limiter.coefs) return;

    const uint32_t length = limiter.window->length;
    SubBlock ramp;
    for (size_t start = 0; start < limiter.block_size; start += length) {
        float peak = 0;
        for (const float* samples : std::span(detect, detect_channels)) {
            if (!samples) continue;
            peak = std::max(peak, channel_peak(samples + start * in_stride, in_stride, length));
        }
        update_gain(limiter, peak);
        fill_ramp(limiter, ramp);
        for (size_t channel = 0; channel < limiter.num_channels; ++channel) {
            if (!in[channel]) continue;
            delay_and_scale(out[channel] + start * out_stride, out_stride,
                            in[channel] + start * in_stride, in_stride,
                            {limiter.delay + channel * length, length}, ramp);
        }
        limiter.prev_boost = limiter.boost;
    }
}

void zep_omc_int_qvlim_process(qvlim_ctx& limiter, float* const* out, const float* const* in,
                               uint64_t in_stride, uint64_t out_stride)
{
    zep_omc_int_qvlim_process_indirect(limiter, out, in, in, in_stride, out_stride,
                                       limiter.num_channels);
}

}  // namespace omc
