// The look-ahead peak limiter. It keeps the peaks of all its channels at or below a threshold with
// one common gain, then applies a make-up gain. It works in sub-blocks of the window length and
// delays the signal by one of them, so that the gain has fallen when a peak comes out.
#pragma once

#include <array>
#include <cstdint>

#include "decoder/api/limiter/tables.h"

namespace omc {

// The make-up gain and the smoothed gain are in a scale where this is unity.
inline constexpr float zep_omc_int_QVLIM_ONE_OVER_256_S = 1.0f / 256;
inline constexpr float zep_omc_int_QVLIM_ONE_OVER_256_L = zep_omc_int_QVLIM_ONE_OVER_256_S;

using LimiterVersion = std::array<uint32_t, 3>;
inline constexpr LimiterVersion zep_omc_int_qvlim_version{1, 8, 3};

// What a setter returns when it refuses its argument and changes nothing; else it returns 0.
inline constexpr int kLimiterRefused = -1;

// The gain is a slow ceiling, which follows sustained loudness, times a fast part for single peaks.
struct LimiterGain {
    float prev_peak = 0;     // of the sub-block in the delay line
    float start_gain = 1;    // at the start of the last sub-block
    float limiter_gain = 1;  // at its end
    float ceiling_gain = 1;
    float fast_gain = 1;
    uint32_t hold_count = 0;
};

// A one-pole smoother that the limiter keeps for its caller and does not apply itself.
struct SmoothedGain {
    float alpha = 0;
    float target = zep_omc_int_QVLIM_ONE_OVER_256_L;
    float previous = zep_omc_int_QVLIM_ONE_OVER_256_L;
    float current = zep_omc_int_QVLIM_ONE_OVER_256_L;
};

struct qvlim_ctx {
    bool enable = false;     // when off, the output is not touched
    bool hard_clip = false;  // clip, without delay, in place of limiting
    float peak = 1;
    float prev_boost = zep_omc_int_QVLIM_ONE_OVER_256_S;  // fades into `boost` over one sub-block
    float boost = zep_omc_int_QVLIM_ONE_OVER_256_S;
    uint32_t num_channels = 0;
    uint32_t max_channels = 0;
    uint32_t block_size = 0;
    int32_t sample_rate = -1;
    const LimiterWindow* window = nullptr;
    const LimiterCoefficients* coefs = nullptr;
    float* delay = nullptr;  // one sub-block for each channel
    LimiterGain gain;
    SmoothedGain smoothed;
};

// Returns the size of one block for record and delay line, at any alignment. Given both pointers,
// it also delivers the sizes for keeping them apart.
uint64_t zep_omc_int_qvlim_query_memory(uint32_t max_channels, uint64_t* header_bytes,
                                        uint64_t* delay_bytes, uint32_t window_len);

// Null unless the window length is 32, 40, 64, 128 or 256. Without `delay_memory` the delay line
// follows the record.
qvlim_ctx* zep_omc_int_qvlim_init(uint32_t max_channels, uint32_t window_len, void* memory,
                                  void* delay_memory);

void zep_omc_int_qvlim_reset_state(qvlim_ctx& limiter);

// Either switch empties the delay line when it starts the limiting.
void zep_omc_int_qvlim_set_enable(qvlim_ctx& limiter, bool on);
void zep_omc_int_qvlim_set_hard_clip(qvlim_ctx& limiter, bool on);
// Limiting needs a rate. Setting the current one again changes nothing.
int zep_omc_int_qvlim_set_sample_rate(qvlim_ctx& limiter, int32_t rate);
// Samples per channel in a call: a multiple of the window length.
int zep_omc_int_qvlim_set_block_size(qvlim_ctx& limiter, uint32_t samples);
int zep_omc_int_qvlim_set_num_channels(qvlim_ctx& limiter, uint32_t channels);
void zep_omc_int_qvlim_set_peak(qvlim_ctx& limiter, float peak);
void zep_omc_int_qvlim_set_boost(qvlim_ctx& limiter, float previous, float next);

// Sample i of a channel is at i * stride. `out` may be `in`; null input channels are passed over.
void zep_omc_int_qvlim_process(qvlim_ctx& limiter, float* const* out, const float* const* in,
                               uint64_t in_stride, uint64_t out_stride);
// The same, with the peaks measured on other channels, which have the input's stride.
void zep_omc_int_qvlim_process_indirect(qvlim_ctx& limiter, float* const* out,
                                        const float* const* detect, const float* const* in,
                                        uint64_t in_stride, uint64_t out_stride,
                                        uint32_t detect_channels);

void zep_omc_int_qvlim_init_smoothed_gain(qvlim_ctx& limiter, float alpha);
void zep_omc_int_qvlim_reset_smoothed_gain(qvlim_ctx& limiter);
void zep_omc_int_qvlim_set_target_gain(qvlim_ctx& limiter, float gain);
void zep_omc_int_qvlim_update_smoothed_gain(qvlim_ctx& limiter);
// The alpha that suits the current sample rate, not the one in use; 0 without a rate.
float zep_omc_int_qvlim_get_smoothed_gain_alpha(const qvlim_ctx& limiter);

// In samples.
uint32_t zep_omc_int_qvlim_get_latency(const qvlim_ctx& limiter);

// clang-format off
inline const LimiterVersion* zep_omc_int_qvlim_get_version() { return &zep_omc_int_qvlim_version; }
inline bool zep_omc_int_qvlim_get_enable(const qvlim_ctx& limiter) { return limiter.enable; }
inline bool zep_omc_int_qvlim_get_hard_clip(const qvlim_ctx& limiter) { return limiter.hard_clip; }
inline float zep_omc_int_qvlim_get_peak(const qvlim_ctx& limiter) { return limiter.peak; }
inline float zep_omc_int_qvlim_get_boost(const qvlim_ctx& limiter) { return limiter.boost; }
inline int32_t zep_omc_int_qvlim_get_sample_rate(const qvlim_ctx& limiter) { return limiter.sample_rate; }
inline uint32_t zep_omc_int_qvlim_get_block_size(const qvlim_ctx& limiter) { return limiter.block_size; }
inline uint32_t zep_omc_int_qvlim_get_num_channels(const qvlim_ctx& limiter) { return limiter.num_channels; }
inline float zep_omc_int_qvlim_get_limiter_gain(const qvlim_ctx& limiter) { return limiter.gain.limiter_gain; }
inline float zep_omc_int_qvlim_get_target_gain(const qvlim_ctx& limiter) { return limiter.smoothed.target; }
inline float zep_omc_int_qvlim_get_smoothed_gain(const qvlim_ctx& limiter) { return limiter.smoothed.current; }
// clang-format on

}  // namespace omc
