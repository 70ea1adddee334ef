// The look-ahead peak limiter at the end of the chain. It works on sub-blocks, delays by one of
// them, and raises the signal to its final level.
#pragma once

#include <array>
#include <span>

#include "postproc/core/output/limiter_tables.h"

namespace nuv {

// Undoes the chain's 14 dB of headroom and the halving of its input.
inline constexpr float kLimiterOutputGain = 10.0234375f;
// The input amplitude that comes out just below full scale.
inline constexpr float kLimiterFullScale = 0.09975314140319824f;

// What a limiter has learnt from the signal.
struct LimiterEnvelope {
    float previous_peak = 0;
    float gain = 1;
    // The gain is the product of a slow part, which takes over lasting reductions, and a fast one.
    float slow_gain = 1;
    float fast_gain = 1;
    unsigned hold_position = 0;
};

struct nuv_tvox_peak_limiter {
    static constexpr unsigned kLongestHold = 3;

    unsigned length = 0;  // of a sub-block
    unsigned hold_length = 0;
    const float* ramp = nullptr;
    uint32_t sample_rate = 0;
    const LimiterCoefficients* coefficients = nullptr;
    float threshold = kLimiterFullScale;

    LimiterEnvelope envelope;
    std::array<float, kLongestHold> held_gains{1, 1, 1};
    std::span<float> delay;  // one sub-block per channel
};

// `length` must have a ramp, and with `sample_rate` a row of coefficients. `delay` is cleared.
nuv_tvox_peak_limiter make_peak_limiter(uint32_t sample_rate, unsigned length,
                                        std::span<float> delay);

// For a change of the channels: drops the delayed audio and the gain, but not the held gains.
void restart_limiter(nuv_tvox_peak_limiter& limiter);

// Takes the coefficients of another sample rate, if it has any.
void NUV_TVOX_PVT_smoothing_table_select(nuv_tvox_peak_limiter& limiter, uint32_t sample_rate);

// Limits the next sub-block of every channel with one common gain. `out` may be `in`.
void NUV_TVOX_PVT_peak_scale(nuv_tvox_peak_limiter& limiter, std::span<float* const> out,
                             std::span<float* const> in);

}  // namespace nuv
