// The post-processor's parameters and read-back functions; see zepdec/postproc.h.
//
// A setter may be called from any thread at any time and takes effect at the next prepare call. It
// never fails: a value outside its range is clamped unless something else is said. Lists are
// copied. A call with a null instance, or with a null list of one value or more, does nothing (the
// rule of zepdec/postproc.h for pointers).
//
// Levels and gains are in 1/16 dB, frequencies in Hz and angles in degrees. Any non-zero `enable`
// is on. Ranges are followed by the default in brackets; a switch without one is off.
//
// Band lists give `count` values at as many `centres`: at most 20, rising strictly once clamped to
// 20..20000. The values are interpolated linearly onto the instance's 20 analysis bands (19 at
// 32 kHz). An empty or invalid list changes nothing.
#pragma once

#include <stdint.h>

#include "zepdec/export.h"
#include "zepdec/postproc/types.h"

// ---- Gains ----

// Gain that was applied before, and will be applied after, the post-processor: -2080..480 [0].
// They only inform the analyses and do not scale the signal.
ZEP_API void nuv_tvox_pregain_set(nuv_tvox_state* state, int32_t gain);
ZEP_API void nuv_tvox_postgain_set(nuv_tvox_state* state, int32_t gain);

// Gain that the post-processor applies: -2080..480 [0].
ZEP_API void nuv_tvox_system_gain_set(nuv_tvox_state* state, int32_t gain);

// Further gain, 12 dB at most in all: 0..192 [0], and while the leveler is on 0..192 [144].
ZEP_API void nuv_tvox_calibration_boost_set(nuv_tvox_state* state, int32_t boost);
ZEP_API void nuv_tvox_volmax_boost_set(nuv_tvox_state* state, int32_t boost);

// Ceiling of the output in 1/256 of full scale: 1..256 [256].
ZEP_API void nuv_tvox_peak_limiter_peak_set(nuv_tvox_state* state, int32_t peak);

// ---- Volume leveler, volume modeler and intelligent equalizer ----

ZEP_API void nuv_tvox_volume_leveler_enable_set(nuv_tvox_state* state, int32_t enable);
ZEP_API void nuv_tvox_volume_leveler_compressor_enable_set(nuv_tvox_state* state, int32_t enable);

// 0..10 [7].
ZEP_API void nuv_tvox_volume_leveler_amount_set(nuv_tvox_state* state, int32_t amount);

// The average loudness expected at the input and wanted at the output: -640..0 [-320].
ZEP_API void nuv_tvox_volume_leveler_in_target_set(nuv_tvox_state* state, int32_t level);
ZEP_API void nuv_tvox_volume_leveler_out_target_set(nuv_tvox_state* state, int32_t level);

ZEP_API void nuv_tvox_volume_modeler_enable_set(nuv_tvox_state* state, int32_t enable);

// -320..320 [0].
ZEP_API void nuv_tvox_volume_modeler_calibration_set(nuv_tvox_state* state, int32_t level);

ZEP_API void nuv_tvox_ieq_enable_set(nuv_tvox_state* state, int32_t enable);

// In sixteenths: 0..16 [10].
ZEP_API void nuv_tvox_ieq_amount_set(nuv_tvox_state* state, int32_t amount);

// The spectral shape to aim at, a band list: -480..480 [0].
ZEP_API void nuv_tvox_ieq_bands_set(nuv_tvox_state* state, uint32_t count, const uint32_t* centres,
                                    const int32_t* gains);

// ---- Dialogue enhancer, RS and surround boost ----

ZEP_API void nuv_tvox_de_enable_set(nuv_tvox_state* state, int32_t enable);

// How far speech is raised and everything else lowered, in sixteenths: 0..16 [0].
ZEP_API void nuv_tvox_de_amount_set(nuv_tvox_state* state, int32_t amount);
ZEP_API void nuv_tvox_de_ducking_set(nuv_tvox_state* state, int32_t amount);

// RS lowers decaying sound against onsets. The amount is in sixteenths: 0..16 [0].
ZEP_API void nuv_tvox_rs_enable_set(nuv_tvox_state* state, int32_t enable);
ZEP_API void nuv_tvox_rs_amount_set(nuv_tvox_state* state, int32_t amount);

// The most that quiet surrounds are raised ahead of a virtualizer: 0..96 [0].
ZEP_API void nuv_tvox_surround_boost_set(nuv_tvox_state* state, int32_t boost);

// ---- Steering by the content analysis ----

// Each switch acts only with an analysis to follow: the instance's own (for the binaural switch the
// extended one), or metadata handed to the prepare call that commits it.
ZEP_API void nuv_tvox_mi2ieq_steering_enable_set(nuv_tvox_state* state, int32_t enable);
ZEP_API void nuv_tvox_mi2qv_leveler_steering_enable_set(nuv_tvox_state* state, int32_t enable);
ZEP_API void nuv_tvox_mi2dialog_enhancer_steering_enable_set(nuv_tvox_state* state, int32_t enable);
ZEP_API void nuv_tvox_mi2surround_compressor_steering_enable_set(nuv_tvox_state* state,
                                                                 int32_t enable);
ZEP_API void nuv_tvox_mi2adaptive_virtualizer_steering_enable_set(nuv_tvox_state* state,
                                                                  int32_t enable);
ZEP_API void nuv_tvox_mi2virtualizer_binaural_steering_enable_set(nuv_tvox_state* state,
                                                                  int32_t enable);

// ---- Upmixers ----

// [On].
ZEP_API void nuv_tvox_surround_decoder_enable_set(nuv_tvox_state* state, int32_t enable);

ZEP_API void nuv_tvox_surround_decoder_center_spreading_enable_set(nuv_tvox_state* state,
                                                                   int32_t enable);

// For stereo input, in place of the surround decoder.
ZEP_API void nuv_tvox_ltrt3d_decoder_enable_set(nuv_tvox_state* state, int32_t enable);

// 0 no upmix, 1 to 5.1.2, 2 to 7.1.4 [2]. Any other value is ignored.
ZEP_API void nuv_tvox_ltrt3d_decoder_mode_set(nuv_tvox_state* state, uint32_t mode);

// ---- Virtualizers ----

// 1 basic, 2 advanced [2]. Any other value counts as 2.
ZEP_API void nuv_tvox_headphone_virtualizer_mode_set(nuv_tvox_state* state, int32_t mode);
ZEP_API void nuv_tvox_speaker_virtualizer_mode_set(nuv_tvox_state* state, int32_t mode);

// Where the real speakers stand that play each pair: 0..30 [10].
ZEP_API void nuv_tvox_virtualizer_front_speaker_angle_set(nuv_tvox_state* state, uint32_t angle);
ZEP_API void nuv_tvox_virtualizer_surround_speaker_angle_set(nuv_tvox_state* state, uint32_t angle);
ZEP_API void nuv_tvox_virtualizer_rear_surround_speaker_angle_set(nuv_tvox_state* state,
                                                                  uint32_t angle);
ZEP_API void nuv_tvox_virtualizer_height_speaker_angle_set(nuv_tvox_state* state, uint32_t angle);
ZEP_API void nuv_tvox_virtualizer_rear_height_speaker_angle_set(nuv_tvox_state* state,
                                                                uint32_t angle);

// The lowest analysis band that the basic speaker virtualizer filters: 0..19, or 0..18 at
// 32 kHz [0].
ZEP_API void nuv_tvox_virtualizer_start_band_set(nuv_tvox_state* state, uint32_t band);

// The lowest hybrid band in which the advanced speaker virtualizer cancels crosstalk: 0..76 [6].
ZEP_API void nuv_tvox_advanced_speaker_virtualizer_start_bin_set(nuv_tvox_state* state,
                                                                 uint32_t bin);

// 4..64 [4].
ZEP_API void nuv_tvox_headphone_virtualizer_steerer_source_distance_set(nuv_tvox_state* state,
                                                                        int32_t distance);

// Eight values: a room size, 4..160 [103]; three ratios in Q15, 820..32767 [32568, 11164, 5090],
// each raised where its product with the size would fall below 4; a switch; three selectors, 0..3
// [3]. Null restores the defaults.
ZEP_API void nuv_tvox_advanced_headphone_virtualizer_rendering_config_set(nuv_tvox_state* state,
                                                                          const uint32_t* config);
ZEP_API void nuv_tvox_advanced_speaker_virtualizer_rendering_config_set(nuv_tvox_state* state,
                                                                        const uint32_t* config);

// Replaces the advanced virtualizer's tables by those of a tuning blob: 16-bit values, one per
// word, whose header gives its length. Null restores the built-in tables. A blob that is damaged,
// too large or for another sample rate leaves the tables as they are. Unlike every other setter
// this one rewrites what processing reads, so it must not overlap a prepare or process call.
//
// `blob` holds every word that its header counts. A caller who knows how many words it has passes
// that count to the second form, which takes a blob whose header counts more as damaged and reads
// nothing beyond it.
ZEP_API void nuv_tvox_advanced_headphone_virtualizer_tuning_set(nuv_tvox_state* state,
                                                                const int32_t* blob);
ZEP_API void nuv_tvox_advanced_headphone_virtualizer_tuning_blob_set(nuv_tvox_state* state,
                                                                     const int32_t* blob,
                                                                     uint32_t words);

// Elevation cues on the front and the rear height pair: 0 off, 1 mild, 2 strong [0]. Any other
// value counts as 0.
ZEP_API void nuv_tvox_height_filter_mode_set(nuv_tvox_state* state, uint32_t mode);
ZEP_API void nuv_tvox_rear_height_filter_mode_set(nuv_tvox_state* state, uint32_t mode);

// ---- Equalizers ----

// A band list for all channels: -576..576 [0].
ZEP_API void nuv_tvox_graphic_equalizer_enable_set(nuv_tvox_state* state, int32_t enable);
ZEP_API void nuv_tvox_graphic_equalizer_bands_set(nuv_tvox_state* state, uint32_t count,
                                                  const uint32_t* centres, const int32_t* gains);

// A band list per output channel: -480..480 [0]. `gains` has max_channels entries; a null entry
// makes its channel flat.
ZEP_API void nuv_tvox_audio_optimizer_enable_set(nuv_tvox_state* state, int32_t enable);
ZEP_API void nuv_tvox_audio_optimizer_bands_set(nuv_tvox_state* state, uint32_t count,
                                                const uint32_t* centres,
                                                const int32_t* const* gains);

// A band list per processing channel, ahead of the mix matrix: -480..480 [0]. `gains` holds twelve
// lists, one after the other. An invalid list of centres makes all of them flat.
ZEP_API void nuv_tvox_process_optimizer_enable_set(nuv_tvox_state* state, int32_t enable);
ZEP_API void nuv_tvox_process_optimizer_bands_set(nuv_tvox_state* state, uint32_t count,
                                                  const uint32_t* centres, const int32_t* gains);

// A complex response per output channel. Both lists have max_channels entries. A block is null or
// 77 Q15 pairs {re, im}, one per hybrid band, and is scaled by 2 to the power of its exponent,
// which is read as signed: -60..60.
ZEP_API void nuv_tvox_complex_equalizer_enable_set(nuv_tvox_state* state, int32_t enable);
ZEP_API void nuv_tvox_complex_equalizer_tuning_set(nuv_tvox_state* state, const uint32_t* exponents,
                                                   const int32_t* const* blocks);

// ---- Bass ----

// A low shelf: boost 0..384 [192], cutoff 20..2000 [200], width of its slope 2..64 [16].
ZEP_API void nuv_tvox_bass_enhancer_enable_set(nuv_tvox_state* state, int32_t enable);
ZEP_API void nuv_tvox_bass_enhancer_boost_set(nuv_tvox_state* state, int32_t boost);
ZEP_API void nuv_tvox_bass_enhancer_cutoff_frequency_set(nuv_tvox_state* state, uint32_t frequency);
ZEP_API void nuv_tvox_bass_enhancer_width_set(nuv_tvox_state* state, int32_t width);

// Moves the bass of all channels into the LFE channel: cutoff 45..500 [200].
ZEP_API void nuv_tvox_bass_extraction_enable_set(nuv_tvox_state* state, int32_t enable);
ZEP_API void nuv_tvox_bass_extraction_cutoff_frequency_set(nuv_tvox_state* state,
                                                           uint32_t frequency);

// Compresses each of the eight lowest analysis bands. `rows` has one row of ten values per band:
//     0        switch, 0..1 [1]
//     1, 2     up to this level, -2080..0, the gain is this, -2080..480
//     3, 4     between these levels, -2080..0, there is no gain
//     5, 6     from this level on, -2080..0, the gain is this, -2080..480
//     7, 8     attack and release in ms, 1..1000 [1]
//     9        make-up gain, -2080..480
// Levels and gains default to 0. A row that is null, or whose four levels are not in rising order,
// is skipped.
ZEP_API void nuv_tvox_bass_mbdrc_enable_set(nuv_tvox_state* state, int32_t enable);
ZEP_API void nuv_tvox_bass_mbdrc_tuning_set(nuv_tvox_state* state, const int32_t* const* rows);

// ---- Virtual bass ----

// For both variants: 0 off, 1 to 3 ever more harmonics [0]. Any other value is ignored.
ZEP_API void nuv_tvox_virtual_bass_mode_set(nuv_tvox_state* state, uint32_t mode);

// FFT variant. The range that harmonics are made from: 30..90 [35] to 90..270 [160].
ZEP_API void nuv_tvox_virtual_bass_src_freqs_set(nuv_tvox_state* state, uint32_t low,
                                                 uint32_t high);

// FFT variant. The range they are mixed into: 0..375 [94] to 281..938 [469]. Ignored when reversed.
ZEP_API void nuv_tvox_virtual_bass_mix_freqs_set(nuv_tvox_state* state, uint32_t low,
                                                 uint32_t high);

// FFT variant. Overall gain -480..0 [0]; slope -3..0 [0]; the first `count` of three gains per
// harmonic, -480..96 [-32, -144, -192].
ZEP_API void nuv_tvox_virtual_bass_overall_gain_set(nuv_tvox_state* state, int32_t gain);
ZEP_API void nuv_tvox_virtual_bass_slope_gain_set(nuv_tvox_state* state, int32_t slope);
ZEP_API void nuv_tvox_virtual_bass_subgains_set(nuv_tvox_state* state, uint32_t count,
                                                const int32_t* gains);

// Inline variant. The range that harmonics are mixed into: 0..375 [47] to 0..1500 [564]. Ignored
// when reversed.
ZEP_API void nuv_tvox_virtual_bass_mix_frequency_set(nuv_tvox_state* state, uint32_t low,
                                                     uint32_t high);

// Inline variant. Linear gain in 1/32, -32..32 [10]; gain per octave, -480..0 [0].
ZEP_API void nuv_tvox_virtual_bass_blend_linear_gain_set(nuv_tvox_state* state, int32_t gain);
ZEP_API void nuv_tvox_virtual_bass_rolloff_gain_set(nuv_tvox_state* state, int32_t gain);

// Inline variant. The first `count` of four gains per harmonic, -2080..480 [-2080, -48, -528,
// -528], and of six gains per source band, -480..480 [-48].
ZEP_API void nuv_tvox_virtual_bass_harmgains_set(nuv_tvox_state* state, uint32_t count,
                                                 const int32_t* gains);
ZEP_API void nuv_tvox_virtual_bass_hybgains_set(nuv_tvox_state* state, uint32_t count,
                                                const int32_t* gains);

// Inline variant. Seven values: switch 0..1 [1]; make-up gain -384..384 [0]; threshold -1600..0
// [-320]; ratio in sixteenths 16..128 [32]; knee width 0..192 [32]; attack and release in
// ms 1..1000 [150, 20].
ZEP_API void nuv_tvox_virtual_bass_compressor_tuning_set(nuv_tvox_state* state,
                                                         const int32_t* values);

// ---- Regulator ----

// Keeps every band within what a small speaker can play [on].
ZEP_API void nuv_tvox_regulator_enable_set(nuv_tvox_state* state, int32_t enable);

// The tuning and all amounts below count only while this is on.
ZEP_API void nuv_tvox_regulator_speaker_distortion_enable_set(nuv_tvox_state* state,
                                                              int32_t enable);

// Band lists of the low and the high threshold, -2080..0 [-192 and 0], and of flags that let a band
// be cut without its neighbours.
ZEP_API void nuv_tvox_regulator_tuning_set(nuv_tvox_state* state, uint32_t count,
                                           const uint32_t* centres, const int32_t* low_thresholds,
                                           const int32_t* high_thresholds, const int32_t* isolated);

// Raises the thresholds: 0..192 [0].
ZEP_API void nuv_tvox_regulator_overdrive_set(nuv_tvox_state* state, int32_t overdrive);

// How alike the bands are cut, in sixteenths: 0..16 [16].
ZEP_API void nuv_tvox_regulator_timbre_preservation_set(nuv_tvox_state* state, int32_t amount);

// 0..16 [8].
ZEP_API void nuv_tvox_regulator_distortion_slope_set(nuv_tvox_state* state, int32_t slope);

// How far the thresholds fall under stress, for up to four channels: 0..288 [one amount of 0].
ZEP_API void nuv_tvox_regulator_stress_amount_set(nuv_tvox_state* state, uint32_t count,
                                                  const int32_t* amounts);

// How far they fall on sibilance: for up to four channels a row of six, -560..0 [one row of 0]. A
// null row keeps its values.
ZEP_API void nuv_tvox_regulator_sibilance_suppress_enable_set(nuv_tvox_state* state,
                                                              int32_t enable);
ZEP_API void nuv_tvox_regulator_sibilance_suppress_amounts_set(nuv_tvox_state* state,
                                                               uint32_t count,
                                                               const int32_t* const* rows);

// Gives the woofer channel a regulator and a limiter of its own, with thresholds as the
// regulator's: -2080..0.
ZEP_API void nuv_tvox_woofer_regulator_enable(nuv_tvox_state* state, int32_t enable);
ZEP_API void nuv_tvox_woofer_regulator_tuning_set(nuv_tvox_state* state, uint32_t count,
                                                  const uint32_t* centres,
                                                  const int32_t* low_thresholds,
                                                  const int32_t* high_thresholds,
                                                  const int32_t* isolated);

// The woofer among the outputs of a mix matrix [3]. Ignored unless it is below max_channels.
ZEP_API void nuv_tvox_custom_woofer_channel_index_set(nuv_tvox_state* state, uint32_t channel);

// ---- Hearing protection ----

// Holds the RMS of a stereo output, averaged over 1..30 s [30], at or below -1280..0 [0].
ZEP_API void nuv_tvox_hearing_protection_enable_set(nuv_tvox_state* state, int32_t enable);
ZEP_API void nuv_tvox_hearing_protection_rms_averaging_time_win_len_set(nuv_tvox_state* state,
                                                                        int32_t seconds);
ZEP_API void nuv_tvox_hearing_protection_rms_attenuation_target_set(nuv_tvox_state* state,
                                                                    int32_t level);

// Attack 200..6000 ms [1000] and release 200..6000 ms [2500].
ZEP_API void nuv_tvox_hearing_protection_attenuation_attack_time_set(nuv_tvox_state* state,
                                                                     int32_t milliseconds);
ZEP_API void nuv_tvox_hearing_protection_attenuation_release_time_set(nuv_tvox_state* state,
                                                                      int32_t milliseconds);

// ---- Read-back ----
//
// The values are those after the latest processing call; during one, they may mix two calls. Band
// arrays have room for 20 values, and a null output is skipped.

// The analysis bands, with the gain applied to each and its level, both -192..576.
ZEP_API void nuv_tvox_vis_bands_get(nuv_tvox_state* state, uint32_t* band_count,
                                    uint32_t* band_centres, int32_t* gains, int32_t* levels);

// The same, regrouped into 1 to 20 bands of the caller's. Nothing is written unless both outputs
// are given and the centres do not fall, with at most one up to 20 Hz and at most one from 20 kHz
// on.
ZEP_API void nuv_tvox_vis_custom_bands_get(nuv_tvox_state* state, uint32_t count,
                                           const uint32_t* centres, int32_t* gains,
                                           int32_t* levels);

// The regulator's gains per band, in `array_count` arrays (at most four; one for the woofer), and
// the levels that it compares with its thresholds, all -2080..0.
ZEP_API void nuv_tvox_regulator_tuning_info_get(nuv_tvox_state* state, uint32_t* array_count,
                                                uint32_t* band_count, int32_t* const* arrays,
                                                int32_t* levels);
ZEP_API void nuv_tvox_woofer_regulator_tuning_info_get(nuv_tvox_state* state, uint32_t* array_count,
                                                       uint32_t* band_count, int32_t* const* arrays,
                                                       int32_t* levels);
