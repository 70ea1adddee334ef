/*
 * Measures the two-channel signal in windows of several blocks, averages them over a ring, and
 * moves a gain towards the value that brings the RMS level down to the threshold. Each block,
 * process adopts changed parameters, measures the samples before any gain is applied to them, and
 * then ramps to next_gain. The target can change only when a window ends, but the gain moves on
 * every block.
 */
#include "postproc/core/output/hearing_protection.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "common/ring_position.h"
#include "dsp/primitives/measures.h"
#include "postproc/base/layout.h"

namespace nuv {
namespace {

constexpr int32_t kLongestAveragingSeconds = 30;
// What the measurement below reads for an RMS level of full scale at the output.
constexpr float kFullScaleRms = 0.25f;
constexpr float kPowerCalibration = 2 * 1.5699290037155151f;

unsigned blocks_per_window(const RateConfig& rate)
{
    // The + 1 keeps the count above zero. At 48000 Hz and 1024 samples a frame, 4800 / 1024 gives
    // 4, so a window is 5 blocks or about 107 ms.
    return rate.sample_rate / 10 / rate.frame_length + 1;
}

size_t windows_in(int32_t seconds, const RateConfig& rate)
{
    // Rounds down to whole windows: in the same example, 1 second holds 48000 / 5120 = 9 windows
    // and 30 seconds hold 281.
    return static_cast<size_t>(seconds) * rate.sample_rate /
           (blocks_per_window(rate) * rate.frame_length);
}

// By more than 0.01 dB.
bool is_below(float a, float b)
{
    return a <= b * 0.9988493919372559f;
}

}  // namespace

size_t nuv_tvox_hearing_protection::history_length(const RateConfig& rate)
{
    return windows_in(kLongestAveragingSeconds, rate);
}

nuv_tvox_hearing_protection::nuv_tvox_hearing_protection(const RateConfig& rate,
                                                         std::span<float> history)
    : rate_(&rate), storage_(history)
{
}

void nuv_tvox_hearing_protection::reset()
{
    state_ = {};
    std::fill(history_.begin(), history_.end(), 0.0f);
}

void nuv_tvox_hearing_protection::process(const nuv_tvox_pcm_block& pcm,
                                          const HearingProtectionParams& params)
{
    // Comes before the enable test so that is_enabled() also follows a switch to off.
    follow_params(params);
    if (!params.enable || pcm.channel_count != kStereo.total()) return;

    measure(pcm);
    // Until the first window is complete there is no level, and the samples pass unchanged.
    if (!state_.has_level) return;

    const float start = state_.gain;
    const auto length = static_cast<float>(pcm.length);
    // The gain moves linearly over the block, and its last sample gets exactly the new gain, so
    // there is no jump between blocks.
    const float step = (next_gain() - start) / length;
    for (const unsigned channel : {kLeft, kRight}) {
        float* samples = pcm.channels[channel];
        for (unsigned i = 0; i < pcm.length; ++i) {
            samples[i] *= start + static_cast<float>(i + 1) * step;
        }
    }
    state_.gain = start + step * length;
}

void nuv_tvox_hearing_protection::follow_params(const HearingProtectionParams& params)
{
    if (params == params_) return;
    params_ = params;
    // The seconds must lie between 1 and 30: the storage ends at the longest time, and measure
    // needs at least one window. The reset below clears the newly chosen span.
    history_ = storage_.first(windows_in(params.window_seconds, *rate_));
    threshold_ = kFullScaleRms * NUV_TVOX_PVT_hdr_P2powLP(params.target, kFineLog2GainPerLevel);
    attack_ = pole_for(params.attack_ms);
    release_ = pole_for(params.release_ms);
    reset();
}

// The pole that covers all but e^-5 of a step in the given time.
float nuv_tvox_hearing_protection::pole_for(int32_t milliseconds) const
{
    constexpr float kExponent = -7213.47509765625f;  // -5000 / ln 2
    // This is 1000 times the number of blocks, matching the 5000 in the exponent. For 1000 ms at
    // 48000 Hz and 1024 samples, about 46.9 blocks give a pole of e^(-5 / 46.9), or 0.90.
    const float blocks = static_cast<float>(rate_->sample_rate) * static_cast<float>(milliseconds) /
                         static_cast<float>(rate_->frame_length);
    return fast_exp2(kExponent / blocks);
}

void nuv_tvox_hearing_protection::measure(const nuv_tvox_pcm_block& pcm)
{
    const unsigned window_blocks = blocks_per_window(*rate_);
    const float energy = tqs::sum_of_squares(pcm.channels[kLeft], pcm.length) +
                         tqs::sum_of_squares(pcm.channels[kRight], pcm.length);
    // Each block adds its share of the mean, so the sum is the window's mean power once all its
    // blocks are in.
    state_.window_power +=
        energy * kPowerCalibration / static_cast<float>(pcm.length * window_blocks);
    if (++state_.window_blocks < window_blocks) return;

    history_[state_.position] = state_.window_power;
    state_.position = zep::ring_next(state_.position, history_.size());
    state_.window_power = 0;
    state_.window_blocks = 0;

    // Windows not yet measured count as silence. After a reset with 9 windows, a steady signal
    // first reads as a third of its level, the root of 1/9.
    const float total = std::accumulate(history_.begin(), history_.end(), 0.0f);
    const float rms = std::sqrt(total / static_cast<float>(history_.size()));
    // The first window counts as a fall, so that the gain starts out at the release's pace.
    state_.previous_rms = state_.has_level ? state_.rms : rms * 1.0023051500320435f;
    state_.rms = rms;
    state_.has_level = true;
    state_.gain_at_window_end = state_.gain;
}

float nuv_tvox_hearing_protection::next_gain()
{
    // Within 0.01 dB of the threshold neither branch applies, and the gain settles at its value
    // from the window's end.
    float target = state_.gain_at_window_end;
    if (is_below(threshold_, state_.rms)) {
        // A level of 0.2 against a threshold of 0.1 gives a target of 0.5. The pole follows the
        // level's direction, and a level that hardly moved keeps the previous pole.
        target = threshold_ / state_.rms;
        if (is_below(state_.previous_rms, state_.rms)) {
            state_.pole = attack_;
        } else if (is_below(state_.rms, state_.previous_rms)) {
            state_.pole = release_;
        }
    } else if (is_below(state_.rms, threshold_)) {
        target = 1;
        state_.pole = release_;
    }
    // From gain 1 to target 0.5 with a pole of 0.9, the next gain is 0.5 + 0.9 * 0.5 = 0.95.
    return target + state_.pole * (state_.gain - target);
}

}  // namespace nuv
