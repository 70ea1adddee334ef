// A slow loudness limiter for two-channel output: it holds the RMS level of the last 1 to 30
// seconds at a target. It works ahead of the peak limiter, on the signal with its headroom.
#pragma once

#include <span>

#include "postproc/base/params.h"
#include "postproc/base/rate_config.h"
#include "postproc/core/output/pcm_block.h"

namespace nuv {

class nuv_tvox_hearing_protection {
public:
    // Entries of history for the longest averaging time.
    static size_t history_length(const RateConfig& rate);

    nuv_tvox_hearing_protection() = default;
    nuv_tvox_hearing_protection(const RateConfig& rate, std::span<float> history);

    bool is_enabled() const { return params_.enable; }

    // Starts the measurement again.
    void reset();

    // Any change of `params` does so too.
    void process(const nuv_tvox_pcm_block& pcm, const HearingProtectionParams& params);

private:
    // The level is measured in windows of about 100 ms.
    struct Measurement {
        float window_power = 0;
        unsigned window_blocks = 0;
        size_t position = 0;
        bool has_level = false;
        float rms = 0;
        float previous_rms = 0;

        float gain = 1;
        float gain_at_window_end = 1;
        float pole = 0;  // the attack's or the release's
    };

    void follow_params(const HearingProtectionParams& params);
    float pole_for(int32_t milliseconds) const;
    void measure(const nuv_tvox_pcm_block& pcm);
    float next_gain();

    const RateConfig* rate_ = nullptr;
    std::span<float> storage_;

    HearingProtectionParams params_ = Params().hearing_protection;
    std::span<float> history_;  // the windows of the averaging time
    float threshold_ = 0;
    float attack_ = 0;
    float release_ = 0;

    Measurement state_;
};

}  // namespace nuv
