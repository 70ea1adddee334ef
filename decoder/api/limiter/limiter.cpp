// The limiter's set-up and settings.
#include "decoder/api/limiter/limiter.h"

#include <algorithm>

#include "common/carver.h"

namespace omc {
namespace {

constexpr uint64_t kHeaderBytes = sizeof(qvlim_ctx) + zep::kBufferSlack;

bool is_limiting(const qvlim_ctx& limiter)
{
    return limiter.enable && !limiter.hard_clip;
}

void clear_delay(qvlim_ctx& limiter)
{
    std::fill_n(limiter.delay, size_t{limiter.max_channels} * limiter.window->length, 0.0f);
}

void set_switch(qvlim_ctx& limiter, bool qvlim_ctx::*field, bool on)
{
    const bool was_limiting = is_limiting(limiter);
    limiter.*field = on;
    if (is_limiting(limiter) && !was_limiting) clear_delay(limiter);
}

}  // namespace

uint64_t zep_omc_int_qvlim_query_memory(uint32_t max_channels, uint64_t* header_bytes,
                                        uint64_t* delay_bytes, uint32_t window_len)
{
    const uint64_t delay_share =
        uint64_t{max_channels} * window_len * sizeof(float) + zep::kBufferSlack;
    if (header_bytes && delay_bytes) {
        *header_bytes = kHeaderBytes;
        *delay_bytes = delay_share;
    }
    return kHeaderBytes + delay_share;
}

qvlim_ctx* zep_omc_int_qvlim_init(uint32_t max_channels, uint32_t window_len, void* memory,
                                  void* delay_memory)
{
    const LimiterWindow* window = find_limiter_window(window_len);
    if (!window || !memory) return nullptr;
    if (!delay_memory) delay_memory = static_cast<std::byte*>(memory) + kHeaderBytes;

    auto* limiter = zep::Carver(memory).take<qvlim_ctx>();
    limiter->max_channels = max_channels;
    limiter->block_size = window_len;
    limiter->window = window;
    limiter->delay = zep::Carver(delay_memory).buffer<float>(size_t{max_channels} * window_len);
    return limiter;
}

void zep_omc_int_qvlim_reset_state(qvlim_ctx& limiter)
{
    limiter.gain = {};
    clear_delay(limiter);
}

void zep_omc_int_qvlim_set_enable(qvlim_ctx& limiter, bool on)
{
    set_switch(limiter, &qvlim_ctx::enable, on);
}

void zep_omc_int_qvlim_set_hard_clip(qvlim_ctx& limiter, bool on)
{
    set_switch(limiter, &qvlim_ctx::hard_clip, on);
}

int zep_omc_int_qvlim_set_sample_rate(qvlim_ctx& limiter, int32_t rate)
{
    if (rate == limiter.sample_rate) return 0;
    const auto* listed = std::find(kLimiterRates.begin(), kLimiterRates.end(), rate);
    if (listed == kLimiterRates.end()) return kLimiterRefused;
    const LimiterCoefficients* coefs =
        (*limiter.window->coefficients)[listed - kLimiterRates.begin()];
    if (!coefs) return kLimiterRefused;

    limiter.coefs = coefs;
    limiter.sample_rate = rate;
    limiter.gain.ceiling_gain = limiter.gain.fast_gain = 1;
    return 0;
}

int zep_omc_int_qvlim_set_block_size(qvlim_ctx& limiter, uint32_t samples)
{
    if (samples % limiter.window->length != 0) return kLimiterRefused;
    limiter.block_size = samples;
    return 0;
}

int zep_omc_int_qvlim_set_num_channels(qvlim_ctx& limiter, uint32_t channels)
{
    if (channels > limiter.max_channels) return kLimiterRefused;
    limiter.num_channels = channels;
    return 0;
}

void zep_omc_int_qvlim_set_peak(qvlim_ctx& limiter, float peak)
{
    limiter.peak = peak;
}

void zep_omc_int_qvlim_set_boost(qvlim_ctx& limiter, float previous, float next)
{
    limiter.prev_boost = previous;
    limiter.boost = next;
}

uint32_t zep_omc_int_qvlim_get_latency(const qvlim_ctx& limiter)
{
    return is_limiting(limiter) ? limiter.window->length : 0;
}

void zep_omc_int_qvlim_init_smoothed_gain(qvlim_ctx& limiter, float alpha)
{
    limiter.smoothed = {.alpha = alpha};
}

void zep_omc_int_qvlim_reset_smoothed_gain(qvlim_ctx& limiter)
{
    zep_omc_int_qvlim_init_smoothed_gain(limiter, limiter.smoothed.alpha);
}

void zep_omc_int_qvlim_set_target_gain(qvlim_ctx& limiter, float gain)
{
    limiter.smoothed.target = gain;
}

void zep_omc_int_qvlim_update_smoothed_gain(qvlim_ctx& limiter)
{
    SmoothedGain& gain = limiter.smoothed;
    gain.previous = gain.current;
    gain.current = gain.alpha * gain.current + (1 - gain.alpha) * gain.target;
}

float zep_omc_int_qvlim_get_smoothed_gain_alpha(const qvlim_ctx& limiter)
{
    return limiter.coefs ? limiter.coefs->smoothing : 0;
}

}  // namespace omc
