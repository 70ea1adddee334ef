// The setters that take one or two numbers.
#include "postproc/control/pending_edit.h"
#include "zepdec/postproc/parameters.h"

using namespace nuv;

namespace {

constexpr Range<int32_t> kBoostRange{0, 192};
constexpr Range<int32_t> kLevelerTargetRange{-640, 0};
constexpr Range<int32_t> kSixteenthsRange{0, 16};
constexpr Range<int32_t> kBassCutRange{-480, 0};
constexpr Range<int32_t> kProtectionTimeRange{200, 6000};
constexpr Range<uint32_t> kSpeakerAngleRange{0, 30};
constexpr Range<uint32_t> kBassMixLowRange{0, 375};

constexpr uint32_t kLastLtrt3dMode = 2;
constexpr uint32_t kLastHeightFilterMode = 2;
constexpr uint32_t kLastVirtualBassMode = 3;

void set_gain(nuv_tvox_state* state, float GainParams::*gain, Range<int32_t> range, int32_t steps)
{
    set_pending(state, state->pending.gains.*gain, q15_steps_to_level(range.clamp(steps)),
                ParamGroup::gains);
}

void set_speaker_angle(nuv_tvox_state* state, uint32_t VirtualizerParams::*speaker, uint32_t angle)
{
    set_pending(state, state->pending.virtualizer.*speaker, kSpeakerAngleRange.clamp(angle),
                ParamGroup::virtualizer);
}

// Ignores a range whose ends are reversed.
void set_frequency_range(nuv_tvox_state* state, uint32_t& low_slot, uint32_t& high_slot,
                         Range<uint32_t> range, ParamGroup group)
{
    if (range.low > range.high) return;
    PendingEdit edit(*state, group);
    edit.set(low_slot, range.low);
    edit.set(high_slot, range.high);
}

float from_sixteenths(int32_t amount)
{
    return static_cast<float>(kSixteenthsRange.clamp(amount)) / 16;
}

VirtualizerMode to_virtualizer_mode(int32_t mode)
{
    return mode == static_cast<int32_t>(VirtualizerMode::basic) ? VirtualizerMode::basic
                                                                : VirtualizerMode::advanced;
}

uint32_t to_height_filter_mode(uint32_t mode)
{
    return mode <= kLastHeightFilterMode ? mode : 0;
}

}  // namespace

// ---- Gains ----

void nuv_tvox_pregain_set(nuv_tvox_state* state, int32_t gain)
{
    set_gain(state, &GainParams::pregain, kGainRange, gain);
}

void nuv_tvox_postgain_set(nuv_tvox_state* state, int32_t gain)
{
    set_gain(state, &GainParams::postgain, kGainRange, gain);
}

void nuv_tvox_system_gain_set(nuv_tvox_state* state, int32_t gain)
{
    set_gain(state, &GainParams::system_gain, kGainRange, gain);
}

void nuv_tvox_calibration_boost_set(nuv_tvox_state* state, int32_t boost)
{
    set_gain(state, &GainParams::calibration_boost, kBoostRange, boost);
}

void nuv_tvox_volmax_boost_set(nuv_tvox_state* state, int32_t boost)
{
    set_gain(state, &GainParams::volmax_boost, kBoostRange, boost);
}

void nuv_tvox_peak_limiter_peak_set(nuv_tvox_state* state, int32_t peak)
{
    set_pending(state, state->pending.peak_limiter_peak,
                static_cast<float>(std::clamp(peak, 1, 256)) / 256);
}

// ---- Volume leveler, volume modeler and intelligent equalizer ----

void nuv_tvox_volume_leveler_enable_set(nuv_tvox_state* state, int32_t enable)
{
    set_pending(state, state->pending.volume.leveler_enable, enable != 0);
}

void nuv_tvox_volume_leveler_compressor_enable_set(nuv_tvox_state* state, int32_t enable)
{
    set_pending(state, state->pending.volume.leveler_compressor_enable, enable != 0);
}

void nuv_tvox_volume_leveler_amount_set(nuv_tvox_state* state, int32_t amount)
{
    set_pending(state, state->pending.volume.leveler_amount, std::clamp(amount, 0, 10));
}

void nuv_tvox_volume_leveler_in_target_set(nuv_tvox_state* state, int32_t level)
{
    set_gain(state, &GainParams::leveler_in_target, kLevelerTargetRange, level);
}

void nuv_tvox_volume_leveler_out_target_set(nuv_tvox_state* state, int32_t level)
{
    set_gain(state, &GainParams::leveler_out_target, kLevelerTargetRange, level);
}

void nuv_tvox_volume_modeler_enable_set(nuv_tvox_state* state, int32_t enable)
{
    set_pending(state, state->pending.volume.modeler_enable, enable != 0);
}

void nuv_tvox_volume_modeler_calibration_set(nuv_tvox_state* state, int32_t level)
{
    set_gain(state, &GainParams::modeler_calibration, {-320, 320}, level);
}

void nuv_tvox_ieq_enable_set(nuv_tvox_state* state, int32_t enable)
{
    set_pending(state, state->pending.volume.ieq_enable, enable != 0);
}

void nuv_tvox_ieq_amount_set(nuv_tvox_state* state, int32_t amount)
{
    set_pending(state, state->pending.volume.ieq_amount, from_sixteenths(amount));
}

// ---- Dialogue enhancer, RS and surround boost ----

void nuv_tvox_de_enable_set(nuv_tvox_state* state, int32_t enable)
{
    set_pending(state, state->pending.dialog.enable, enable);
}

void nuv_tvox_de_amount_set(nuv_tvox_state* state, int32_t amount)
{
    set_pending(state, state->pending.dialog.amount, kSixteenthsRange.clamp(amount));
}

void nuv_tvox_de_ducking_set(nuv_tvox_state* state, int32_t amount)
{
    set_pending(state, state->pending.dialog.ducking, from_sixteenths(amount));
}

void nuv_tvox_rs_enable_set(nuv_tvox_state* state, int32_t enable)
{
    set_pending(state, state->pending.rs.enable, enable);
}

void nuv_tvox_rs_amount_set(nuv_tvox_state* state, int32_t amount)
{
    set_pending(state, state->pending.rs.amount, kSixteenthsRange.clamp(amount));
}

void nuv_tvox_surround_boost_set(nuv_tvox_state* state, int32_t boost)
{
    set_pending(state, state->pending.surround_boost, steps_to_level(std::clamp(boost, 0, 96)));
}

// ---- Steering by the content analysis ----

void nuv_tvox_mi2ieq_steering_enable_set(nuv_tvox_state* state, int32_t enable)
{
    set_pending(state, state->pending.steering.ieq, enable != 0);
}

void nuv_tvox_mi2qv_leveler_steering_enable_set(nuv_tvox_state* state, int32_t enable)
{
    set_pending(state, state->pending.steering.leveler, enable != 0);
}

void nuv_tvox_mi2dialog_enhancer_steering_enable_set(nuv_tvox_state* state, int32_t enable)
{
    set_pending(state, state->pending.steering.dialog_enhancer, enable != 0);
}

void nuv_tvox_mi2surround_compressor_steering_enable_set(nuv_tvox_state* state, int32_t enable)
{
    set_pending(state, state->pending.steering.surround_compressor, enable != 0);
}

void nuv_tvox_mi2adaptive_virtualizer_steering_enable_set(nuv_tvox_state* state, int32_t enable)
{
    set_pending(state, state->pending.steering.adaptive_virtualizer, enable != 0);
}

void nuv_tvox_mi2virtualizer_binaural_steering_enable_set(nuv_tvox_state* state, int32_t enable)
{
    set_pending(state, state->pending.steering.virtualizer_binaural, enable != 0);
}

// ---- Upmixers ----

void nuv_tvox_surround_decoder_enable_set(nuv_tvox_state* state, int32_t enable)
{
    set_pending(state, state->pending.upmix.surround_decoder_enable, enable != 0);
}

void nuv_tvox_surround_decoder_center_spreading_enable_set(nuv_tvox_state* state, int32_t enable)
{
    set_pending(state, state->pending.upmix.center_spreading_enable, enable != 0);
}

void nuv_tvox_ltrt3d_decoder_enable_set(nuv_tvox_state* state, int32_t enable)
{
    set_pending(state, state->pending.upmix.ltrt3d_enable, enable != 0);
}

void nuv_tvox_ltrt3d_decoder_mode_set(nuv_tvox_state* state, uint32_t mode)
{
    if (mode <= kLastLtrt3dMode) set_pending(state, state->pending.upmix.ltrt3d_mode, mode);
}

// ---- Virtualizers ----

void nuv_tvox_headphone_virtualizer_mode_set(nuv_tvox_state* state, int32_t mode)
{
    set_pending(state, state->pending.virtualizer.headphone_mode, to_virtualizer_mode(mode),
                ParamGroup::virtualizer);
}

void nuv_tvox_speaker_virtualizer_mode_set(nuv_tvox_state* state, int32_t mode)
{
    set_pending(state, state->pending.virtualizer.speaker_mode, to_virtualizer_mode(mode),
                ParamGroup::virtualizer);
}

void nuv_tvox_virtualizer_front_speaker_angle_set(nuv_tvox_state* state, uint32_t angle)
{
    set_speaker_angle(state, &VirtualizerParams::front_angle, angle);
}

void nuv_tvox_virtualizer_surround_speaker_angle_set(nuv_tvox_state* state, uint32_t angle)
{
    set_speaker_angle(state, &VirtualizerParams::surround_angle, angle);
}

void nuv_tvox_virtualizer_rear_surround_speaker_angle_set(nuv_tvox_state* state, uint32_t angle)
{
    set_speaker_angle(state, &VirtualizerParams::rear_surround_angle, angle);
}

void nuv_tvox_virtualizer_height_speaker_angle_set(nuv_tvox_state* state, uint32_t angle)
{
    set_speaker_angle(state, &VirtualizerParams::height_angle, angle);
}

void nuv_tvox_virtualizer_rear_height_speaker_angle_set(nuv_tvox_state* state, uint32_t angle)
{
    set_speaker_angle(state, &VirtualizerParams::rear_height_angle, angle);
}

void nuv_tvox_virtualizer_start_band_set(nuv_tvox_state* state, uint32_t band)
{
    set_pending(state, state->pending.virtualizer.start_band,
                std::min(band, state->config.rate->band_count - 1), ParamGroup::virtualizer);
}

void nuv_tvox_advanced_speaker_virtualizer_start_bin_set(nuv_tvox_state* state, uint32_t bin)
{
    set_pending(state, state->pending.virtualizer.advanced_speaker_start_bin,
                std::min(bin, kHybridBands - 1), ParamGroup::virtualizer);
}

void nuv_tvox_headphone_virtualizer_steerer_source_distance_set(nuv_tvox_state* state,
                                                                int32_t distance)
{
    set_pending(state, state->pending.virtualizer.source_distance, std::clamp(distance, 4, 64),
                ParamGroup::virtualizer);
}

void nuv_tvox_height_filter_mode_set(nuv_tvox_state* state, uint32_t mode)
{
    set_pending(state, state->pending.height_filter.front_mode, to_height_filter_mode(mode));
}

void nuv_tvox_rear_height_filter_mode_set(nuv_tvox_state* state, uint32_t mode)
{
    set_pending(state, state->pending.height_filter.rear_mode, to_height_filter_mode(mode));
}

// ---- Equalizers ----

void nuv_tvox_graphic_equalizer_enable_set(nuv_tvox_state* state, int32_t enable)
{
    set_pending(state, state->pending.tail.graphic_equalizer.enable, enable != 0,
                ParamGroup::graphic_equalizer);
}

void nuv_tvox_audio_optimizer_enable_set(nuv_tvox_state* state, int32_t enable)
{
    if (!state->config.has_tail()) return;
    set_pending(state, state->pending.tail.audio_optimizer.enable, enable != 0,
                ParamGroup::audio_optimizer);
}

void nuv_tvox_process_optimizer_enable_set(nuv_tvox_state* state, int32_t enable)
{
    set_pending(state, state->pending.process_optimizer.enable, enable != 0);
}

void nuv_tvox_complex_equalizer_enable_set(nuv_tvox_state* state, int32_t enable)
{
    set_pending(state, state->pending.tail.complex_equalizer.enable, enable != 0,
                ParamGroup::complex_equalizer);
}

// ---- Bass ----

void nuv_tvox_bass_enhancer_enable_set(nuv_tvox_state* state, int32_t enable)
{
    set_pending(state, state->pending.tail.bass_enhancer.enable, enable != 0);
}

void nuv_tvox_bass_enhancer_boost_set(nuv_tvox_state* state, int32_t boost)
{
    set_pending(state, state->pending.tail.bass_enhancer.boost, std::clamp(boost, 0, 384),
                ParamGroup::bass_enhancer);
}

void nuv_tvox_bass_enhancer_cutoff_frequency_set(nuv_tvox_state* state, uint32_t frequency)
{
    set_pending(state, state->pending.tail.bass_enhancer.cutoff, std::clamp(frequency, 20u, 2000u),
                ParamGroup::bass_enhancer);
}

void nuv_tvox_bass_enhancer_width_set(nuv_tvox_state* state, int32_t width)
{
    set_pending(state, state->pending.tail.bass_enhancer.width, std::clamp(width, 2, 64),
                ParamGroup::bass_enhancer);
}

void nuv_tvox_bass_extraction_enable_set(nuv_tvox_state* state, int32_t enable)
{
    set_pending(state, state->pending.bass_extraction.enable, enable != 0,
                ParamGroup::bass_extraction);
}

void nuv_tvox_bass_extraction_cutoff_frequency_set(nuv_tvox_state* state, uint32_t frequency)
{
    set_pending(state, state->pending.bass_extraction.cutoff, std::clamp(frequency, 45u, 500u),
                ParamGroup::bass_extraction);
}

void nuv_tvox_bass_mbdrc_enable_set(nuv_tvox_state* state, int32_t enable)
{
    set_pending(state, state->pending.tail.bass_drc.enable, enable != 0, ParamGroup::bass_mbdrc);
}

// ---- Virtual bass ----

void nuv_tvox_virtual_bass_mode_set(nuv_tvox_state* state, uint32_t mode)
{
    if (mode > kLastVirtualBassMode) return;
    PendingEdit edit(*state, ParamGroup::vbass_fft | ParamGroup::vbass_inline);
    edit.set(state->pending.fft_bass.mode, mode);
    edit.set(state->pending.inline_bass.mode, mode);
}

void nuv_tvox_virtual_bass_src_freqs_set(nuv_tvox_state* state, uint32_t low, uint32_t high)
{
    FftBassParams& bass = state->pending.fft_bass;
    set_frequency_range(state, bass.source_low, bass.source_high,
                        {std::clamp(low, 30u, 90u), std::clamp(high, 90u, 270u)},
                        ParamGroup::vbass_fft);
}

void nuv_tvox_virtual_bass_mix_freqs_set(nuv_tvox_state* state, uint32_t low, uint32_t high)
{
    FftBassParams& bass = state->pending.fft_bass;
    set_frequency_range(state, bass.mix_low, bass.mix_high,
                        {kBassMixLowRange.clamp(low), std::clamp(high, 281u, 938u)},
                        ParamGroup::vbass_fft);
}

void nuv_tvox_virtual_bass_overall_gain_set(nuv_tvox_state* state, int32_t gain)
{
    set_pending(state, state->pending.fft_bass.overall_gain, kBassCutRange.clamp(gain),
                ParamGroup::vbass_fft);
}

void nuv_tvox_virtual_bass_slope_gain_set(nuv_tvox_state* state, int32_t slope)
{
    set_pending(state, state->pending.fft_bass.slope_gain, std::clamp(slope, -3, 0),
                ParamGroup::vbass_fft);
}

void nuv_tvox_virtual_bass_mix_frequency_set(nuv_tvox_state* state, uint32_t low, uint32_t high)
{
    InlineBassParams& bass = state->pending.inline_bass;
    set_frequency_range(state, bass.mix_low, bass.mix_high,
                        {kBassMixLowRange.clamp(low), std::min(high, 1500u)},
                        ParamGroup::vbass_inline);
}

void nuv_tvox_virtual_bass_blend_linear_gain_set(nuv_tvox_state* state, int32_t gain)
{
    set_pending(state, state->pending.inline_bass.blend, std::clamp(gain, -32, 32),
                ParamGroup::vbass_inline);
}

void nuv_tvox_virtual_bass_rolloff_gain_set(nuv_tvox_state* state, int32_t gain)
{
    set_pending(state, state->pending.inline_bass.rolloff_gain, kBassCutRange.clamp(gain),
                ParamGroup::vbass_inline);
}

// ---- Regulator ----

void nuv_tvox_regulator_enable_set(nuv_tvox_state* state, int32_t enable)
{
    set_pending(state, state->pending.tail.regulator.enable, enable != 0, ParamGroup::regulator);
}

void nuv_tvox_regulator_speaker_distortion_enable_set(nuv_tvox_state* state, int32_t enable)
{
    set_pending(state, state->pending.tail.regulator.speaker_distortion_enable, enable != 0,
                ParamGroup::regulator);
}

void nuv_tvox_regulator_sibilance_suppress_enable_set(nuv_tvox_state* state, int32_t enable)
{
    set_pending(state, state->pending.tail.regulator.sibilance_suppress_enable, enable != 0,
                ParamGroup::regulator);
}

void nuv_tvox_regulator_overdrive_set(nuv_tvox_state* state, int32_t overdrive)
{
    set_pending(state, state->pending.tail.regulator.overdrive, kBoostRange.clamp(overdrive),
                ParamGroup::regulator);
}

void nuv_tvox_regulator_timbre_preservation_set(nuv_tvox_state* state, int32_t amount)
{
    set_pending(state, state->pending.tail.regulator.timbre_preservation,
                kSixteenthsRange.clamp(amount), ParamGroup::regulator);
}

void nuv_tvox_regulator_distortion_slope_set(nuv_tvox_state* state, int32_t slope)
{
    set_pending(state, state->pending.tail.regulator.distortion_slope, std::clamp(slope, 0, 16),
                ParamGroup::regulator);
}

void nuv_tvox_woofer_regulator_enable(nuv_tvox_state* state, int32_t enable)
{
    set_pending(state, state->pending.tail.woofer.regulator_enable, enable);
}

void nuv_tvox_custom_woofer_channel_index_set(nuv_tvox_state* state, uint32_t channel)
{
    if (channel >= state->config.max_channels) return;
    set_pending(state, state->pending.tail.woofer.custom_channel, channel);
}

// ---- Hearing protection ----

void nuv_tvox_hearing_protection_enable_set(nuv_tvox_state* state, int32_t enable)
{
    set_pending(state, state->pending.hearing_protection.enable, enable != 0,
                ParamGroup::hearing_protection);
}

void nuv_tvox_hearing_protection_rms_averaging_time_win_len_set(nuv_tvox_state* state,
                                                                int32_t seconds)
{
    set_pending(state, state->pending.hearing_protection.window_seconds, std::clamp(seconds, 1, 30),
                ParamGroup::hearing_protection);
}

void nuv_tvox_hearing_protection_rms_attenuation_target_set(nuv_tvox_state* state, int32_t level)
{
    set_pending(state, state->pending.hearing_protection.target,
                steps_to_level(std::clamp(level, -1280, 0)), ParamGroup::hearing_protection);
}

void nuv_tvox_hearing_protection_attenuation_attack_time_set(nuv_tvox_state* state,
                                                             int32_t milliseconds)
{
    set_pending(state, state->pending.hearing_protection.attack_ms,
                kProtectionTimeRange.clamp(milliseconds), ParamGroup::hearing_protection);
}

void nuv_tvox_hearing_protection_attenuation_release_time_set(nuv_tvox_state* state,
                                                              int32_t milliseconds)
{
    set_pending(state, state->pending.hearing_protection.release_ms,
                kProtectionTimeRange.clamp(milliseconds), ParamGroup::hearing_protection);
}
