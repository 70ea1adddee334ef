// Every parameter that a setter of one or two numbers writes, one row each: where it is kept, the
// group it marks, how its argument becomes the stored value, its default and the wrapper's code.
//
// The setters, the defaults of `Params` and the wrapper's codes all follow from these rows, and a
// test holds the ranges and defaults documented in zepdec/postproc/parameters.h to them.
#pragma once

#include "postproc/base/scalar_param.h"

namespace nuv {

// Ranges that several parameters share.
inline constexpr Clamped<int32_t, q15_steps_to_level> kGainSteps{-2080, 480};
// The lower bound of 0 means a boost can never turn into a cut: -5 is stored as 0 steps would be,
// and 200 as 192 would be. Both boost rows copy this range, so changing it moves both.
inline constexpr Clamped<int32_t, q15_steps_to_level> kBoostSteps{0, 192};
// Shared by the leveler's input and output targets. Nothing above 0 gets through: 10 is treated as
// 0, and -700 as -640.
inline constexpr Clamped<int32_t, q15_steps_to_level> kLevelerTargetSteps{-640, 0};
// Clamps but does not convert, so the field holds a whole number: 20 is stored as 16, not as 1.0.
// Code that reads such a field has to do its own scaling.
inline constexpr Clamped<int32_t> kSixteenths{0, 16};
// Clamps first and divides by 16 afterwards, so the stored value stays within 0 to 1: 10 becomes
// 0.625, and 20 becomes 16 and then 1.0.
inline constexpr Clamped<int32_t, sixteenths> kSixteenthsAsFraction{0, 16};
// Unlike the gain ranges above, this has no conversion: the field keeps the step count itself. A
// positive argument becomes 0, so these gains can only lower.
inline constexpr Clamped<int32_t> kBassCutSteps{-480, 0};
// The argument is unsigned, so a negative number converted to it wraps to a huge value and ends up
// as 30, not as 0. All five speaker angles share this range.
inline constexpr Clamped<uint32_t> kSpeakerAngle{0, 30};
// The low end of the mix range for both virtual bass variants, which differ only in their
// defaults, 94 and 47.
inline constexpr Clamped<uint32_t> kBassMixLow{0, 375};
// The lower bound keeps a stored time from ever being zero: 0 becomes 200.
inline constexpr Clamped<int32_t> kProtectionTime{200, 6000};  // ms

// Gains.
inline constexpr auto kPregain =
    scalar_param("pregain", field<&Params::gains, &GainParams::pregain>, ParamGroup::gains,
                 kGainSteps, 0, "preg");
// Takes the same range as the pregain, so 500 is stored as 480 would be. A change to kGainSteps
// reaches the pregain, the postgain and the system gain together.
inline constexpr auto kPostgain =
    scalar_param("postgain", field<&Params::gains, &GainParams::postgain>, ParamGroup::gains,
                 kGainSteps, 0, "pstg");
// Kept beside the other two gains and marks the same group, so a change to any of the three is
// signalled alike.
inline constexpr auto kSystemGain =
    scalar_param("system_gain", field<&Params::gains, &GainParams::system_gain>, ParamGroup::gains,
                 kGainSteps, 0, "vol");
// Starts at 0 steps, in contrast to the volmax boost, which shares its range.
inline constexpr auto kCalibrationBoost =
    scalar_param("calibration_boost", field<&Params::gains, &GainParams::calibration_boost>,
                 ParamGroup::gains, kBoostSteps, 0, "plb");
// The default is not neutral: fresh parameters already hold the level for 144 of the 192 possible
// steps.
inline constexpr auto kVolmaxBoost =
    scalar_param("volmax_boost", field<&Params::gains, &GainParams::volmax_boost>,
                 ParamGroup::gains, kBoostSteps, 144, "vmb");
// The value is stored as a fraction: the default 256 becomes 1.0 and 128 becomes 0.5. The range
// starts at 1 rather than 0, so the smallest stored peak is 1/256 and the field is never zero.
inline constexpr auto kPeakLimiterPeak =
    scalar_param("peak_limiter_peak", field<&Params::peak_limiter_peak>, ParamGroup::none,
                 Clamped<int32_t, fraction_of_256>{1, 256}, 256, "dplp");

// Volume leveler, volume modeler and intelligent equalizer.
inline constexpr auto kLevelerEnable =
    scalar_param("volume_leveler_enable", field<&Params::volume, &VolumeParams::leveler_enable>,
                 ParamGroup::none, Switch{}, 0, "qvle");
// Switch turns any non-zero argument into true, so -1 and 7 both store the same as 1.
inline constexpr auto kLevelerCompressorEnable =
    scalar_param("volume_leveler_compressor_enable",
                 field<&Params::volume, &VolumeParams::leveler_compressor_enable>, ParamGroup::none,
                 Switch{}, 0, "qvlc");
// Stored as a whole number from 0 to 10, so 12 becomes 10. Other amounts run to 16, and the scales
// must not be mixed.
inline constexpr auto kLevelerAmount =
    scalar_param("volume_leveler_amount", field<&Params::volume, &VolumeParams::leveler_amount>,
                 ParamGroup::none, Clamped<int32_t>{0, 10}, 7, "qvla");
// Kept with the gains and not with the leveler's other values, and so it marks the gains group,
// while the leveler's switches and amount mark none.
inline constexpr auto kLevelerInTarget =
    scalar_param("volume_leveler_in_target", field<&Params::gains, &GainParams::leveler_in_target>,
                 ParamGroup::gains, kLevelerTargetSteps, -320, "qvli");
// Has the same default as the input target, -320, so the two start out equal. Setting one does not
// move the other.
inline constexpr auto kLevelerOutTarget = scalar_param(
    "volume_leveler_out_target", field<&Params::gains, &GainParams::leveler_out_target>,
    ParamGroup::gains, kLevelerTargetSteps, -320, "qvlo");
// Marks no group, whereas the modeler's calibration below marks the gains.
inline constexpr auto kModelerEnable =
    scalar_param("volume_modeler_enable", field<&Params::volume, &VolumeParams::modeler_enable>,
                 ParamGroup::none, Switch{}, 0, "qvme");
// The range is symmetric about zero, so the calibration can go either way: -400 is stored as -320
// would be, and 400 as 320 would be.
inline constexpr auto kModelerCalibration = scalar_param(
    "volume_modeler_calibration", field<&Params::gains, &GainParams::modeler_calibration>,
    ParamGroup::gains, Clamped<int32_t, q15_steps_to_level>{-320, 320}, 0, "qvmc");
inline constexpr auto kIeqEnable =
    scalar_param("ieq_enable", field<&Params::volume, &VolumeParams::ieq_enable>, ParamGroup::none,
                 Switch{}, 0, "ieon");
// The default of 10 is in the setter's units; the field receives 10/16, which is 0.625.
inline constexpr auto kIeqAmount =
    scalar_param("ieq_amount", field<&Params::volume, &VolumeParams::ieq_amount>, ParamGroup::none,
                 kSixteenthsAsFraction, 10, "iea");

// Dialogue enhancer, RS and surround boost.
inline constexpr auto kDialogEnable =
    scalar_param("de_enable", field<&Params::dialog, &DialogParams::enable>, ParamGroup::none,
                 AsGiven<int32_t>{}, 0, "deon");
// Stored as a whole number, while the ducking below is stored as a fraction: an argument of 8
// gives 8 here and 0.5 there.
inline constexpr auto kDialogAmount =
    scalar_param("de_amount", field<&Params::dialog, &DialogParams::amount>, ParamGroup::none,
                 kSixteenths, 0, "dea");
// Uses the dividing version of the 0 to 16 range, so a full 16 is stored as 1.0.
inline constexpr auto kDialogDucking =
    scalar_param("de_ducking", field<&Params::dialog, &DialogParams::ducking>, ParamGroup::none,
                 kSixteenthsAsFraction, 0, "ded");
// AsGiven keeps the argument unchanged, so 2 stays 2. Readers have to test the field against zero
// and not compare it with 1.
inline constexpr auto kRsEnable = scalar_param("rs_enable", field<&Params::rs, &RsParams::enable>,
                                               ParamGroup::none, AsGiven<int32_t>{}, 0, "rvse");
// A whole number of sixteenths, as for the dialogue amount; negative arguments become 0.
inline constexpr auto kRsAmount = scalar_param("rs_amount", field<&Params::rs, &RsParams::amount>,
                                               ParamGroup::none, kSixteenths, 0, "rvsa");
// Converted by steps_to_level and not by the q15_steps_to_level of the gain rows, so do not swap
// this range for kBoostSteps. The path has a single member because the value sits directly in
// Params.
inline constexpr auto kSurroundBoost =
    scalar_param("surround_boost", field<&Params::surround_boost>, ParamGroup::none,
                 Clamped<int32_t, steps_to_level>{0, 96}, 0, "dsb");

// Steering by the content analysis.
inline constexpr auto kIeqSteering =
    scalar_param("mi2ieq_steering_enable", field<&Params::steering, &SteeringParams::ieq>,
                 ParamGroup::none, Switch{}, 0, "miee");
// Separate from the leveler's own enable: setting either one leaves the other field as it was.
inline constexpr auto kLevelerSteering = scalar_param(
    "mi2qv_leveler_steering_enable", field<&Params::steering, &SteeringParams::leveler>,
    ParamGroup::none, Switch{}, 0, "mdle");
// The field is in SteeringParams and is distinct from DialogParams::enable, which keeps its raw
// number while this one is reduced to true or false.
inline constexpr auto kDialogSteering =
    scalar_param("mi2dialog_enhancer_steering_enable",
                 field<&Params::steering, &SteeringParams::dialog_enhancer>, ParamGroup::none,
                 Switch{}, 0, "mdee");
inline constexpr auto kSurroundCompressorSteering =
    scalar_param("mi2surround_compressor_steering_enable",
                 field<&Params::steering, &SteeringParams::surround_compressor>, ParamGroup::none,
                 Switch{}, 0, "msce");
// The only steering row without a wrapper code, so code that looks rows up by code has to cope
// with an empty one.
inline constexpr auto kAdaptiveVirtualizerSteering =
    scalar_param("mi2adaptive_virtualizer_steering_enable",
                 field<&Params::steering, &SteeringParams::adaptive_virtualizer>, ParamGroup::none,
                 Switch{}, 0, "");
inline constexpr auto kBinauralSteering =
    scalar_param("mi2virtualizer_binaural_steering_enable",
                 field<&Params::steering, &SteeringParams::virtualizer_binaural>, ParamGroup::none,
                 Switch{}, 0, "mvbe");

// Upmixers.
inline constexpr auto kSurroundDecoderEnable = scalar_param(
    "surround_decoder_enable", field<&Params::upmix, &UpmixParams::surround_decoder_enable>,
    ParamGroup::none, Switch{}, 1, "ngon");
// Off by default, although the surround decoder it is named after starts on.
inline constexpr auto kCenterSpreadingEnable =
    scalar_param("surround_decoder_center_spreading_enable",
                 field<&Params::upmix, &UpmixParams::center_spreading_enable>, ParamGroup::none,
                 Switch{}, 0, "");
// Enabling and choosing the mode are separate fields. The mode below defaults to 2, so switching
// this on without setting a mode leaves 2 in force.
inline constexpr auto kLtrt3dEnable =
    scalar_param("ltrt3d_decoder_enable", field<&Params::upmix, &UpmixParams::ltrt3d_enable>,
                 ParamGroup::none, Switch{}, 0, "");
// 0 none, 1 to 5.1.2, 2 to 7.1.4.
inline constexpr auto kLtrt3dMode =
    scalar_param("ltrt3d_decoder_mode", field<&Params::upmix, &UpmixParams::ltrt3d_mode>,
                 ParamGroup::none, UpTo{2}, 2, "");

// Virtualizers.
inline constexpr auto kHeadphoneMode = scalar_param(
    "headphone_virtualizer_mode", field<&Params::virtualizer, &VirtualizerParams::headphone_mode>,
    ParamGroup::virtualizer, VirtualizerModeOf{}, 2, "hvm");
// There is no "off" here: 1 stores basic and everything else, 0 and negative numbers included,
// stores advanced. The default 2 therefore gives advanced.
inline constexpr auto kSpeakerMode = scalar_param(
    "speaker_virtualizer_mode", field<&Params::virtualizer, &VirtualizerParams::speaker_mode>,
    ParamGroup::virtualizer, VirtualizerModeOf{}, 2, "svm");
// Every angle marks the virtualizer group and starts at 10; 45 would be stored as 30.
inline constexpr auto kFrontSpeakerAngle = scalar_param(
    "virtualizer_front_speaker_angle", field<&Params::virtualizer, &VirtualizerParams::front_angle>,
    ParamGroup::virtualizer, kSpeakerAngle, 10, "dfsa");
inline constexpr auto kSurroundSpeakerAngle =
    scalar_param("virtualizer_surround_speaker_angle",
                 field<&Params::virtualizer, &VirtualizerParams::surround_angle>,
                 ParamGroup::virtualizer, kSpeakerAngle, 10, "dsa");
// Has a field of its own and does not follow the surround angle. It also has no wrapper code, so
// setting the surround angle by code leaves this one as it was.
inline constexpr auto kRearSurroundSpeakerAngle =
    scalar_param("virtualizer_rear_surround_speaker_angle",
                 field<&Params::virtualizer, &VirtualizerParams::rear_surround_angle>,
                 ParamGroup::virtualizer, kSpeakerAngle, 10, "");
inline constexpr auto kHeightSpeakerAngle =
    scalar_param("virtualizer_height_speaker_angle",
                 field<&Params::virtualizer, &VirtualizerParams::height_angle>,
                 ParamGroup::virtualizer, kSpeakerAngle, 10, "dhsa");
// Like the rear surround angle, this is independent of its front counterpart and has no wrapper
// code.
inline constexpr auto kRearHeightSpeakerAngle =
    scalar_param("virtualizer_rear_height_speaker_angle",
                 field<&Params::virtualizer, &VirtualizerParams::rear_height_angle>,
                 ParamGroup::virtualizer, kSpeakerAngle, 10, "");
// The conversion has two forms. With an instance's configuration it limits the band to the last
// one, so 25 becomes 19, or 18 at 32 kHz. The form used for defaults has no configuration and does
// not limit, so the default must be a band that every instance has, as 0 is.
inline constexpr auto kVirtualizerStartBand = scalar_param(
    "virtualizer_start_band", field<&Params::virtualizer, &VirtualizerParams::start_band>,
    ParamGroup::virtualizer, AnalysisBand{}, 0, "svsb");
// The upper bound is an index and not a count: kHybridBands itself is already one too many and
// becomes kHybridBands - 1. The default must stay below that count.
inline constexpr auto kAdvancedSpeakerStartBin =
    scalar_param("advanced_speaker_virtualizer_start_bin",
                 field<&Params::virtualizer, &VirtualizerParams::advanced_speaker_start_bin>,
                 ParamGroup::virtualizer, Clamped<uint32_t>{0, kHybridBands - 1}, 6, "avsb");
// The default is also the smallest value allowed, so 0 is stored as 4 and the distance is never
// zero.
inline constexpr auto kSourceDistance =
    scalar_param("headphone_virtualizer_steerer_source_distance",
                 field<&Params::virtualizer, &VirtualizerParams::source_distance>,
                 ParamGroup::virtualizer, Clamped<int32_t>{4, 64}, 4, "vssd");
// 0 off, 1 mild, 2 strong.
inline constexpr auto kHeightFilterMode = scalar_param(
    "height_filter_mode", field<&Params::height_filter, &HeightFilterParams::front_mode>,
    ParamGroup::none, UpToOrOff{2}, 0, "dhfm");
// UpToOrOff does not ignore a value that is too large: 3 stores 0 and so replaces an earlier 1 or
// 2. This differs from the 3D decoder's mode, where a 3 leaves the old value in place.
inline constexpr auto kRearHeightFilterMode = scalar_param(
    "rear_height_filter_mode", field<&Params::height_filter, &HeightFilterParams::rear_mode>,
    ParamGroup::none, UpToOrOff{2}, 0, "");

// Equalizers.
inline constexpr auto kGraphicEqualizerEnable = scalar_param(
    "graphic_equalizer_enable",
    field<&Params::tail, &TailParams::graphic_equalizer, &GraphicEqualizerParams::enable>,
    ParamGroup::graphic_equalizer, Switch{}, 0, "geon");
// Of the switches kept under TailParams, this is the only one whose conversion checks for the
// output tail; without a tail the setter's call changes nothing. The default goes around that
// check, so the field is false from the start on any instance.
inline constexpr auto kAudioOptimizerEnable =
    scalar_param("audio_optimizer_enable",
                 field<&Params::tail, &TailParams::audio_optimizer, &AudioOptimizerParams::enable>,
                 ParamGroup::audio_optimizer, TailSwitch{}, 0, "aoon");
// Kept directly under Params and not in the tail, and it takes a plain Switch, so no tail is
// needed for the call to be accepted.
inline constexpr auto kProcessOptimizerEnable = scalar_param(
    "process_optimizer_enable", field<&Params::process_optimizer, &ProcessOptimizerParams::enable>,
    ParamGroup::none, Switch{}, 0, "poon");
// The path goes three members deep, from Params through the tail to the equalizer's own structure.
// Field::each follows it and hands the visitor a reference to the final member.
inline constexpr auto kComplexEqualizerEnable = scalar_param(
    "complex_equalizer_enable",
    field<&Params::tail, &TailParams::complex_equalizer, &ComplexEqualizerParams::enable>,
    ParamGroup::complex_equalizer, Switch{}, 0, "ceon");

// Bass.
inline constexpr auto kBassEnhancerEnable =
    scalar_param("bass_enhancer_enable",
                 field<&Params::tail, &TailParams::bass_enhancer, &BassEnhancerParams::enable>,
                 ParamGroup::none, Switch{}, 0, "beon");
// The default of 192 is the middle of the range. Unlike the enhancer's switch, a change here marks
// the bass_enhancer group.
inline constexpr auto kBassEnhancerBoost =
    scalar_param("bass_enhancer_boost",
                 field<&Params::tail, &TailParams::bass_enhancer, &BassEnhancerParams::boost>,
                 ParamGroup::bass_enhancer, Clamped<int32_t>{0, 384}, 192, "beb");
// The lower bound keeps the cutoff away from zero: 0 and 10 both become 20, and 5000 becomes 2000.
inline constexpr auto kBassEnhancerCutoff =
    scalar_param("bass_enhancer_cutoff_frequency",
                 field<&Params::tail, &TailParams::bass_enhancer, &BassEnhancerParams::cutoff>,
                 ParamGroup::bass_enhancer, Clamped<uint32_t>{20, 2000}, 200, "becf");
// Widths of 0 and 1 are raised to 2, so code using the field can count on at least 2.
inline constexpr auto kBassEnhancerWidth =
    scalar_param("bass_enhancer_width",
                 field<&Params::tail, &TailParams::bass_enhancer, &BassEnhancerParams::width>,
                 ParamGroup::bass_enhancer, Clamped<int32_t>{2, 64}, 16, "bew");
inline constexpr auto kBassExtractionEnable = scalar_param(
    "bass_extraction_enable", field<&Params::bass_extraction, &BassExtractionParams::enable>,
    ParamGroup::bass_extraction, Switch{}, 0, "bexe");
// Has the same default as the enhancer's cutoff but a narrower range, so an argument of 30 is kept
// there and becomes 45 here.
inline constexpr auto kBassExtractionCutoff =
    scalar_param("bass_extraction_cutoff_frequency",
                 field<&Params::bass_extraction, &BassExtractionParams::cutoff>,
                 ParamGroup::bass_extraction, Clamped<uint32_t>{45, 500}, 200, "bexf");
// Marks the bass_mbdrc group, so switching it is signalled, unlike the bass enhancer's switch.
inline constexpr auto kBassDrcEnable = scalar_param(
    "bass_mbdrc_enable", field<&Params::tail, &TailParams::bass_drc, &BassDrcParams::enable>,
    ParamGroup::bass_mbdrc, Switch{}, 0, "bmde");

// Virtual bass. The mode is that of both variants: 0 off, 1 to 3 ever more harmonics.
inline constexpr auto kVirtualBassMode =
    scalar_param("virtual_bass_mode",
                 Fields<Field<&Params::fft_bass, &FftBassParams::mode>,
                        Field<&Params::inline_bass, &InlineBassParams::mode>>{},
                 ParamGroup::vbass_fft | ParamGroup::vbass_inline, UpTo{3}, 0, "vbm");
// The ends of a frequency range come in pairs; their code is the pair's, so a row has none.
inline constexpr auto kFftSourceLow =
    scalar_param("virtual_bass_src_freqs", field<&Params::fft_bass, &FftBassParams::source_low>,
                 ParamGroup::vbass_fft, Clamped<uint32_t>{30, 90}, 35, "");
// The low end goes up to 90 and this end starts at 90. Although each is clamped separately, the
// low end can therefore never be above the high one; at most both are 90. Keep that meeting point
// when changing either range.
inline constexpr auto kFftSourceHigh =
    scalar_param("virtual_bass_src_freqs", field<&Params::fft_bass, &FftBassParams::source_high>,
                 ParamGroup::vbass_fft, Clamped<uint32_t>{90, 270}, 160, "");
// Shares its stem with the row below, since one setter writes both ends. A stem therefore does not
// identify a row by itself.
inline constexpr auto kFftMixLow =
    scalar_param("virtual_bass_mix_freqs", field<&Params::fft_bass, &FftBassParams::mix_low>,
                 ParamGroup::vbass_fft, kBassMixLow, 94, "");
// An argument of 0 becomes 281 and 1000 becomes 938, so the high end never reaches zero.
inline constexpr auto kFftMixHigh =
    scalar_param("virtual_bass_mix_freqs", field<&Params::fft_bass, &FftBassParams::mix_high>,
                 ParamGroup::vbass_fft, Clamped<uint32_t>{281, 938}, 469, "");
// A reduction only: 100 is stored as 0 and -600 as -480, in steps and without conversion.
inline constexpr auto kFftOverallGain = scalar_param(
    "virtual_bass_overall_gain", field<&Params::fft_bass, &FftBassParams::overall_gain>,
    ParamGroup::vbass_fft, kBassCutSteps, 0, "vbog");
// Just four values can be stored, -3, -2, -1 and 0; anything positive ends up as 0.
inline constexpr auto kFftSlopeGain =
    scalar_param("virtual_bass_slope_gain", field<&Params::fft_bass, &FftBassParams::slope_gain>,
                 ParamGroup::vbass_fft, Clamped<int32_t>{-3, 0}, 0, "vbsg");
// Marks only the inline variant's group, so the FFT variant is not signalled. The mode row, in
// contrast, writes both variants and marks both groups.
inline constexpr auto kInlineMixLow = scalar_param(
    "virtual_bass_mix_frequency", field<&Params::inline_bass, &InlineBassParams::mix_low>,
    ParamGroup::vbass_inline, kBassMixLow, 47, "");
// Reaches down to 0 and up to 1500, so it is wider on both sides than the FFT variant's high end:
// 1200 is kept here but becomes 938 there.
inline constexpr auto kInlineMixHigh = scalar_param(
    "virtual_bass_mix_frequency", field<&Params::inline_bass, &InlineBassParams::mix_high>,
    ParamGroup::vbass_inline, Clamped<uint32_t>{0, 1500}, 564, "");
// Signed, with 0 in the middle of the range, yet the default is 10. Stored as the number given,
// without conversion.
inline constexpr auto kInlineBlend = scalar_param(
    "virtual_bass_blend_linear_gain", field<&Params::inline_bass, &InlineBassParams::blend>,
    ParamGroup::vbass_inline, Clamped<int32_t>{-32, 32}, 10, "vbbg");
// Uses the same cut-only range as the FFT variant's overall gain, so changing kBassCutSteps
// affects both variants.
inline constexpr auto kInlineRolloff = scalar_param(
    "virtual_bass_rolloff_gain", field<&Params::inline_bass, &InlineBassParams::rolloff_gain>,
    ParamGroup::vbass_inline, kBassCutSteps, 0, "vbrg");

// Regulator.
inline constexpr auto kRegulatorEnable = scalar_param(
    "regulator_enable", field<&Params::tail, &TailParams::regulator, &RegulatorParams::enable>,
    ParamGroup::regulator, Switch{}, 1, "aron");
// Off by default although the regulator itself starts on, so it takes a call of its own to enable
// it.
inline constexpr auto kSpeakerDistortionEnable = scalar_param(
    "regulator_speaker_distortion_enable",
    field<&Params::tail, &TailParams::regulator, &RegulatorParams::speaker_distortion_enable>,
    ParamGroup::regulator, Switch{}, 0, "arde");
// Marks the same group as the regulator's other settings, so one signal covers them all.
inline constexpr auto kSibilanceSuppressEnable = scalar_param(
    "regulator_sibilance_suppress_enable",
    field<&Params::tail, &TailParams::regulator, &RegulatorParams::sibilance_suppress_enable>,
    ParamGroup::regulator, Switch{}, 0, "rsse");
// The bounds equal those of kBoostSteps, but the number is stored as given: 96 stays 96 and is not
// turned into a level.
inline constexpr auto kRegulatorOverdrive =
    scalar_param("regulator_overdrive",
                 field<&Params::tail, &TailParams::regulator, &RegulatorParams::overdrive>,
                 ParamGroup::regulator, Clamped<int32_t>{0, 192}, 0, "arod");
// The default is the top of the range, so a caller can only lower it at first. The field holds 16
// and not 1.0.
inline constexpr auto kTimbrePreservation = scalar_param(
    "regulator_timbre_preservation",
    field<&Params::tail, &TailParams::regulator, &RegulatorParams::timbre_preservation>,
    ParamGroup::regulator, kSixteenths, 16, "artp");
// Has the same bounds as kSixteenths, but they are written out here, so a change to the shared
// range does not reach this row. The default is halfway.
inline constexpr auto kDistortionSlope =
    scalar_param("regulator_distortion_slope",
                 field<&Params::tail, &TailParams::regulator, &RegulatorParams::distortion_slope>,
                 ParamGroup::regulator, Clamped<int32_t>{0, 16}, 8, "ards");
// Its setter is named without "_set".
inline constexpr auto kWooferRegulatorEnable =
    scalar_param("woofer_regulator_enable",
                 field<&Params::tail, &TailParams::woofer, &WooferParams::regulator_enable>,
                 ParamGroup::none, AsGiven<int32_t>{}, 0, "");
// An index outside the instance is ignored and not clamped: with 8 channels, 7 is stored, while 8
// leaves the old index. The default 3 is stored without this check, because Params() has no
// configuration to compare it with.
inline constexpr auto kCustomWooferChannel =
    scalar_param("custom_woofer_channel_index",
                 field<&Params::tail, &TailParams::woofer, &WooferParams::custom_channel>,
                 ParamGroup::none, InstanceChannel{}, 3, "");

// Hearing protection.
inline constexpr auto kProtectionEnable =
    scalar_param("hearing_protection_enable",
                 field<&Params::hearing_protection, &HearingProtectionParams::enable>,
                 ParamGroup::hearing_protection, Switch{}, 0, "hpon");
// Counted in seconds, while the attack and release times below are in milliseconds. The default is
// the longest window allowed, and 0 becomes 1.
inline constexpr auto kProtectionWindow =
    scalar_param("hearing_protection_rms_averaging_time_win_len",
                 field<&Params::hearing_protection, &HearingProtectionParams::window_seconds>,
                 ParamGroup::hearing_protection, Clamped<int32_t>{1, 30}, 30, "hptw");
// An attenuation target, so nothing above 0 is accepted: 50 is treated as 0. The default is that
// upper limit, and the level comes from steps_to_level, as for the surround boost.
inline constexpr auto kProtectionTarget = scalar_param(
    "hearing_protection_rms_attenuation_target",
    field<&Params::hearing_protection, &HearingProtectionParams::target>,
    ParamGroup::hearing_protection, Clamped<int32_t, steps_to_level>{-1280, 0}, 0, "hpat");
// Limited to 200 to 6000 like the release time, so an argument given in seconds by mistake, such
// as 2, is stored as 200.
inline constexpr auto kProtectionAttack =
    scalar_param("hearing_protection_attenuation_attack_time",
                 field<&Params::hearing_protection, &HearingProtectionParams::attack_ms>,
                 ParamGroup::hearing_protection, kProtectionTime, 1000, "hpaa");
// Starts longer than the attack, 2500 against 1000, but nothing in the two rows keeps that order
// once they are set. A new row must also be named in the list below, because Params() takes its
// defaults only from there. The list refers to the rows themselves, so each has to be an object at
// namespace scope and not a temporary.
inline constexpr auto kProtectionRelease =
    scalar_param("hearing_protection_attenuation_release_time",
                 field<&Params::hearing_protection, &HearingProtectionParams::release_ms>,
                 ParamGroup::hearing_protection, kProtectionTime, 2500, "hpar");

using ScalarParams = ScalarParamList<
    kPregain, kPostgain, kSystemGain, kCalibrationBoost, kVolmaxBoost, kPeakLimiterPeak,
    kLevelerEnable, kLevelerCompressorEnable, kLevelerAmount, kLevelerInTarget, kLevelerOutTarget,
    kModelerEnable, kModelerCalibration, kIeqEnable, kIeqAmount, kDialogEnable, kDialogAmount,
    kDialogDucking, kRsEnable, kRsAmount, kSurroundBoost, kIeqSteering, kLevelerSteering,
    kDialogSteering, kSurroundCompressorSteering, kAdaptiveVirtualizerSteering, kBinauralSteering,
    kSurroundDecoderEnable, kCenterSpreadingEnable, kLtrt3dEnable, kLtrt3dMode, kHeadphoneMode,
    kSpeakerMode, kFrontSpeakerAngle, kSurroundSpeakerAngle, kRearSurroundSpeakerAngle,
    kHeightSpeakerAngle, kRearHeightSpeakerAngle, kVirtualizerStartBand, kAdvancedSpeakerStartBin,
    kSourceDistance, kHeightFilterMode, kRearHeightFilterMode, kGraphicEqualizerEnable,
    kAudioOptimizerEnable, kProcessOptimizerEnable, kComplexEqualizerEnable, kBassEnhancerEnable,
    kBassEnhancerBoost, kBassEnhancerCutoff, kBassEnhancerWidth, kBassExtractionEnable,
    kBassExtractionCutoff, kBassDrcEnable, kVirtualBassMode, kFftSourceLow, kFftSourceHigh,
    kFftMixLow, kFftMixHigh, kFftOverallGain, kFftSlopeGain, kInlineMixLow, kInlineMixHigh,
    kInlineBlend, kInlineRolloff, kRegulatorEnable, kSpeakerDistortionEnable,
    kSibilanceSuppressEnable, kRegulatorOverdrive, kTimbrePreservation, kDistortionSlope,
    kWooferRegulatorEnable, kCustomWooferChannel, kProtectionEnable, kProtectionWindow,
    kProtectionTarget, kProtectionAttack, kProtectionRelease>;

}  // namespace nuv
