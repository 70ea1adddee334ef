// The setters that take one or two numbers. Each writes its row of scalar_params.h.
#include "postproc/control/scalar_setter.h"
#include "zepdec/postproc/parameters.h"

using namespace nuv;

// ---- Gains ----

void nuv_tvox_pregain_set(nuv_tvox_state* state, int32_t gain)
{
    // The value goes into the pending parameters only. The processing sees it after a later
    // prepare call has taken the mutex and committed; until such a call comes, it stays pending.
    set_scalar(state, kPregain, gain);
}

void nuv_tvox_postgain_set(nuv_tvox_state* state, int32_t gain)
{
    // The comparison is with the converted value, not the argument. Two arguments that the row
    // stores as the same value count as no change, and the second call asks for no commit.
    set_scalar(state, kPostgain, gain);
}

void nuv_tvox_system_gain_set(nuv_tvox_state* state, int32_t gain)
{
    set_scalar(state, kSystemGain, gain);
}

void nuv_tvox_calibration_boost_set(nuv_tvox_state* state, int32_t boost)
{
    // Each call takes and releases the mutex by itself. A commit may fall between two setter
    // calls, so blocks can be processed with the first value new and the second still old.
    set_scalar(state, kCalibrationBoost, boost);
}

void nuv_tvox_volmax_boost_set(nuv_tvox_state* state, int32_t boost)
{
    set_scalar(state, kVolmaxBoost, boost);
}

void nuv_tvox_peak_limiter_peak_set(nuv_tvox_state* state, int32_t peak)
{
    // A value that the row does not accept is dropped before the mutex is taken, and the pending
    // value stays as it was. The caller gets no sign of it.
    set_scalar(state, kPeakLimiterPeak, peak);
}

// ---- Volume leveler, volume modeler and intelligent equalizer ----

void nuv_tvox_volume_leveler_enable_set(nuv_tvox_state* state, int32_t enable)
{
    // The integer reaches the row unchanged, so how values other than 0 and 1 are read is settled
    // by the row's conversion, not here.
    set_scalar(state, kLevelerEnable, enable);
}

void nuv_tvox_volume_leveler_compressor_enable_set(nuv_tvox_state* state, int32_t enable)
{
    set_scalar(state, kLevelerCompressorEnable, enable);
}

void nuv_tvox_volume_leveler_amount_set(nuv_tvox_state* state, int32_t amount)
{
    set_scalar(state, kLevelerAmount, amount);
}

void nuv_tvox_volume_leveler_in_target_set(nuv_tvox_state* state, int32_t level)
{
    // This and the out target are separate rows written by separate calls, so neither is checked
    // against the other here.
    set_scalar(state, kLevelerInTarget, level);
}

void nuv_tvox_volume_leveler_out_target_set(nuv_tvox_state* state, int32_t level)
{
    set_scalar(state, kLevelerOutTarget, level);
}

void nuv_tvox_volume_modeler_enable_set(nuv_tvox_state* state, int32_t enable)
{
    set_scalar(state, kModelerEnable, enable);
}

void nuv_tvox_volume_modeler_calibration_set(nuv_tvox_state* state, int32_t level)
{
    // The setter may wait for the mutex while a commit runs. The reverse does not hold in steady
    // state: a prepare call that finds the mutex taken goes on with the committed parameters.
    set_scalar(state, kModelerCalibration, level);
}

void nuv_tvox_ieq_enable_set(nuv_tvox_state* state, int32_t enable)
{
    set_scalar(state, kIeqEnable, enable);
}

void nuv_tvox_ieq_amount_set(nuv_tvox_state* state, int32_t amount)
{
    set_scalar(state, kIeqAmount, amount);
}

// ---- Dialogue enhancer, RS and surround boost ----

void nuv_tvox_de_enable_set(nuv_tvox_state* state, int32_t enable)
{
    // A row's field may stand for several slots. They are all written under one lock, and one
    // differing slot is enough to mark the row's group.
    set_scalar(state, kDialogEnable, enable);
}

void nuv_tvox_de_amount_set(nuv_tvox_state* state, int32_t amount)
{
    set_scalar(state, kDialogAmount, amount);
}

void nuv_tvox_de_ducking_set(nuv_tvox_state* state, int32_t amount)
{
    set_scalar(state, kDialogDucking, amount);
}

void nuv_tvox_rs_enable_set(nuv_tvox_state* state, int32_t enable)
{
    set_scalar(state, kRsEnable, enable);
}

void nuv_tvox_rs_amount_set(nuv_tvox_state* state, int32_t amount)
{
    set_scalar(state, kRsAmount, amount);
}

void nuv_tvox_surround_boost_set(nuv_tvox_state* state, int32_t boost)
{
    // Marking ORs the row's group into changed_groups, so groups marked by earlier setters are
    // kept. A row with the group `none` still asks for a commit through params_changed.
    set_scalar(state, kSurroundBoost, boost);
}

// ---- Steering by the content analysis ----

void nuv_tvox_mi2ieq_steering_enable_set(nuv_tvox_state* state, int32_t enable)
{
    // The switch has to wait for a commit, whereas the mi metadata given to a prepare call belongs
    // to that call. If one of its words is -1, the whole set counts as absent.
    set_scalar(state, kIeqSteering, enable);
}

void nuv_tvox_mi2qv_leveler_steering_enable_set(nuv_tvox_state* state, int32_t enable)
{
    set_scalar(state, kLevelerSteering, enable);
}

void nuv_tvox_mi2dialog_enhancer_steering_enable_set(nuv_tvox_state* state, int32_t enable)
{
    set_scalar(state, kDialogSteering, enable);
}

void nuv_tvox_mi2surround_compressor_steering_enable_set(nuv_tvox_state* state, int32_t enable)
{
    set_scalar(state, kSurroundCompressorSteering, enable);
}

void nuv_tvox_mi2adaptive_virtualizer_steering_enable_set(nuv_tvox_state* state, int32_t enable)
{
    set_scalar(state, kAdaptiveVirtualizerSteering, enable);
}

void nuv_tvox_mi2virtualizer_binaural_steering_enable_set(nuv_tvox_state* state, int32_t enable)
{
    set_scalar(state, kBinauralSteering, enable);
}

// ---- Upmixers ----

void nuv_tvox_surround_decoder_enable_set(nuv_tvox_state* state, int32_t enable)
{
    set_scalar(state, kSurroundDecoderEnable, enable);
}

void nuv_tvox_surround_decoder_center_spreading_enable_set(nuv_tvox_state* state, int32_t enable)
{
    set_scalar(state, kCenterSpreadingEnable, enable);
}

void nuv_tvox_ltrt3d_decoder_enable_set(nuv_tvox_state* state, int32_t enable)
{
    set_scalar(state, kLtrt3dEnable, enable);
}

void nuv_tvox_ltrt3d_decoder_mode_set(nuv_tvox_state* state, uint32_t mode)
{
    // The argument type is not deduced from the value but taken from the row, so a mismatch
    // between this signature and the row would convert silently.
    set_scalar(state, kLtrt3dMode, mode);
}

// ---- Virtualizers ----

void nuv_tvox_headphone_virtualizer_mode_set(nuv_tvox_state* state, int32_t mode)
{
    set_scalar(state, kHeadphoneMode, mode);
}

void nuv_tvox_speaker_virtualizer_mode_set(nuv_tvox_state* state, int32_t mode)
{
    set_scalar(state, kSpeakerMode, mode);
}

void nuv_tvox_virtualizer_front_speaker_angle_set(nuv_tvox_state* state, uint32_t angle)
{
    // The parameter is unsigned, so a caller's -1 arrives as 4294967295 and is judged by the row
    // as that large number.
    set_scalar(state, kFrontSpeakerAngle, angle);
}

void nuv_tvox_virtualizer_surround_speaker_angle_set(nuv_tvox_state* state, uint32_t angle)
{
    set_scalar(state, kSurroundSpeakerAngle, angle);
}

void nuv_tvox_virtualizer_rear_surround_speaker_angle_set(nuv_tvox_state* state, uint32_t angle)
{
    set_scalar(state, kRearSurroundSpeakerAngle, angle);
}

void nuv_tvox_virtualizer_height_speaker_angle_set(nuv_tvox_state* state, uint32_t angle)
{
    set_scalar(state, kHeightSpeakerAngle, angle);
}

void nuv_tvox_virtualizer_rear_height_speaker_angle_set(nuv_tvox_state* state, uint32_t angle)
{
    set_scalar(state, kRearHeightSpeakerAngle, angle);
}

void nuv_tvox_virtualizer_start_band_set(nuv_tvox_state* state, uint32_t band)
{
    // A row's conversion may take the instance's configuration into account, so the same argument
    // need not be stored alike on two instances.
    set_scalar(state, kVirtualizerStartBand, band);
}

void nuv_tvox_advanced_speaker_virtualizer_start_bin_set(nuv_tvox_state* state, uint32_t bin)
{
    set_scalar(state, kAdvancedSpeakerStartBin, bin);
}

void nuv_tvox_headphone_virtualizer_steerer_source_distance_set(nuv_tvox_state* state,
                                                                int32_t distance)
{
    set_scalar(state, kSourceDistance, distance);
}

void nuv_tvox_height_filter_mode_set(nuv_tvox_state* state, uint32_t mode)
{
    set_scalar(state, kHeightFilterMode, mode);
}

void nuv_tvox_rear_height_filter_mode_set(nuv_tvox_state* state, uint32_t mode)
{
    set_scalar(state, kRearHeightFilterMode, mode);
}

// ---- Equalizers ----

void nuv_tvox_graphic_equalizer_enable_set(nuv_tvox_state* state, int32_t enable)
{
    set_scalar(state, kGraphicEqualizerEnable, enable);
}

void nuv_tvox_audio_optimizer_enable_set(nuv_tvox_state* state, int32_t enable)
{
    set_scalar(state, kAudioOptimizerEnable, enable);
}

void nuv_tvox_process_optimizer_enable_set(nuv_tvox_state* state, int32_t enable)
{
    set_scalar(state, kProcessOptimizerEnable, enable);
}

void nuv_tvox_complex_equalizer_enable_set(nuv_tvox_state* state, int32_t enable)
{
    set_scalar(state, kComplexEqualizerEnable, enable);
}

// ---- Bass ----

void nuv_tvox_bass_enhancer_enable_set(nuv_tvox_state* state, int32_t enable)
{
    set_scalar(state, kBassEnhancerEnable, enable);
}

void nuv_tvox_bass_enhancer_boost_set(nuv_tvox_state* state, int32_t boost)
{
    set_scalar(state, kBassEnhancerBoost, boost);
}

void nuv_tvox_bass_enhancer_cutoff_frequency_set(nuv_tvox_state* state, uint32_t frequency)
{
    set_scalar(state, kBassEnhancerCutoff, frequency);
}

void nuv_tvox_bass_enhancer_width_set(nuv_tvox_state* state, int32_t width)
{
    set_scalar(state, kBassEnhancerWidth, width);
}

void nuv_tvox_bass_extraction_enable_set(nuv_tvox_state* state, int32_t enable)
{
    set_scalar(state, kBassExtractionEnable, enable);
}

void nuv_tvox_bass_extraction_cutoff_frequency_set(nuv_tvox_state* state, uint32_t frequency)
{
    set_scalar(state, kBassExtractionCutoff, frequency);
}

void nuv_tvox_bass_mbdrc_enable_set(nuv_tvox_state* state, int32_t enable)
{
    set_scalar(state, kBassDrcEnable, enable);
}

// ---- Virtual bass ----

void nuv_tvox_virtual_bass_mode_set(nuv_tvox_state* state, uint32_t mode)
{
    set_scalar(state, kVirtualBassMode, mode);
}

void nuv_tvox_virtual_bass_src_freqs_set(nuv_tvox_state* state, uint32_t low, uint32_t high)
{
    // Both ends are converted first and then compared, so it is the stored values that must be in
    // order. Equal ends pass; reversed ones change neither.
    set_scalar_range(state, kFftSourceLow, kFftSourceHigh, low, high);
}

void nuv_tvox_virtual_bass_mix_freqs_set(nuv_tvox_state* state, uint32_t low, uint32_t high)
{
    // Both ends are written under one lock. Moving 50 to 100 up to 200 to 400 with two separate
    // calls could let a commit see 200 to 100; here it sees the old pair or the new one.
    set_scalar_range(state, kFftMixLow, kFftMixHigh, low, high);
}

void nuv_tvox_virtual_bass_overall_gain_set(nuv_tvox_state* state, int32_t gain)
{
    set_scalar(state, kFftOverallGain, gain);
}

void nuv_tvox_virtual_bass_slope_gain_set(nuv_tvox_state* state, int32_t slope)
{
    set_scalar(state, kFftSlopeGain, slope);
}

void nuv_tvox_virtual_bass_mix_frequency_set(nuv_tvox_state* state, uint32_t low, uint32_t high)
{
    // Only the low row's group is marked, so both rows must share it. Neither row may refuse a
    // value, because set_scalar_range uses both conversions without testing them for empty.
    set_scalar_range(state, kInlineMixLow, kInlineMixHigh, low, high);
}

void nuv_tvox_virtual_bass_blend_linear_gain_set(nuv_tvox_state* state, int32_t gain)
{
    set_scalar(state, kInlineBlend, gain);
}

void nuv_tvox_virtual_bass_rolloff_gain_set(nuv_tvox_state* state, int32_t gain)
{
    set_scalar(state, kInlineRolloff, gain);
}

// ---- Regulator ----

void nuv_tvox_regulator_enable_set(nuv_tvox_state* state, int32_t enable)
{
    set_scalar(state, kRegulatorEnable, enable);
}

void nuv_tvox_regulator_speaker_distortion_enable_set(nuv_tvox_state* state, int32_t enable)
{
    set_scalar(state, kSpeakerDistortionEnable, enable);
}

void nuv_tvox_regulator_sibilance_suppress_enable_set(nuv_tvox_state* state, int32_t enable)
{
    set_scalar(state, kSibilanceSuppressEnable, enable);
}

void nuv_tvox_regulator_overdrive_set(nuv_tvox_state* state, int32_t overdrive)
{
    set_scalar(state, kRegulatorOverdrive, overdrive);
}

void nuv_tvox_regulator_timbre_preservation_set(nuv_tvox_state* state, int32_t amount)
{
    set_scalar(state, kTimbrePreservation, amount);
}

void nuv_tvox_regulator_distortion_slope_set(nuv_tvox_state* state, int32_t slope)
{
    set_scalar(state, kDistortionSlope, slope);
}

void nuv_tvox_woofer_regulator_enable(nuv_tvox_state* state, int32_t enable)
{
    // Though its name lacks the `_set` ending, this is a setter like the others. It writes a row
    // of its own, apart from kRegulatorEnable.
    set_scalar(state, kWooferRegulatorEnable, enable);
}

void nuv_tvox_custom_woofer_channel_index_set(nuv_tvox_state* state, uint32_t channel)
{
    set_scalar(state, kCustomWooferChannel, channel);
}

// ---- Hearing protection ----

void nuv_tvox_hearing_protection_enable_set(nuv_tvox_state* state, int32_t enable)
{
    set_scalar(state, kProtectionEnable, enable);
}

void nuv_tvox_hearing_protection_rms_averaging_time_win_len_set(nuv_tvox_state* state,
                                                                int32_t seconds)
{
    // The window, target, attack and release are four rows with four locks. To change them
    // together, expect that a commit may pick up only some of them first.
    set_scalar(state, kProtectionWindow, seconds);
}

void nuv_tvox_hearing_protection_rms_attenuation_target_set(nuv_tvox_state* state, int32_t level)
{
    set_scalar(state, kProtectionTarget, level);
}

void nuv_tvox_hearing_protection_attenuation_attack_time_set(nuv_tvox_state* state,
                                                             int32_t milliseconds)
{
    set_scalar(state, kProtectionAttack, milliseconds);
}

void nuv_tvox_hearing_protection_attenuation_release_time_set(nuv_tvox_state* state,
                                                              int32_t milliseconds)
{
    set_scalar(state, kProtectionRelease, milliseconds);
}
