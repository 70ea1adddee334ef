// Every parameter that a setter of lists or records writes, one row each: the range of its values,
// how many its store holds, the group it marks and the wrapper's code.
//
// The setters, the wrapper's codes and the lengths that it accepts follow from these rows, and a
// test holds the ranges documented in zepdec/postproc/parameters.h to them.
#pragma once

#include <array>

#include "postproc/base/scalar_params.h"

namespace nuv {

// Each value as given, clamped. Gains and levels are in 1/16 dB, times in ms.
using Values = Clamped<int32_t>;

inline constexpr Values kGainValues{kGainSteps.low, kGainSteps.high};
inline constexpr Values kLevelValues{kGainSteps.low, 0};
inline constexpr Values kBandGainValues{-480, 480};
inline constexpr Values kTimeValues{1, 1000};
inline constexpr Values kSwitchValue{0, 1};

// A list whose values share one range.
struct ListParam {
    std::string_view stem;  // of the setter's name, nuv_tvox_<stem>_set
    Values values;
    uint32_t length;  // of the store: the most values that a call can set, per channel or row
    ParamGroup group;
    std::string_view code;  // the wrapper's parameter code; empty for none
};

// A record, or a row of a table, whose fields each have a range of their own.
template <size_t Fields>
struct RecordParam {
    std::string_view stem;
    std::array<Values, Fields> fields;
    ParamGroup group;
    std::string_view code;
};

// Band lists, given at centres of the caller's choice.
inline constexpr ListParam kIeqBands{"ieq_bands", kBandGainValues, kMaxAnalysisBands,
                                     ParamGroup::ieq_bands, "iebs"};
inline constexpr ListParam kGraphicEqualizerBands{"graphic_equalizer_bands",
                                                  {-576, 576},
                                                  kMaxAnalysisBands,
                                                  ParamGroup::graphic_equalizer,
                                                  "gebs"};
inline constexpr ListParam kAudioOptimizerBands{"audio_optimizer_bands", kBandGainValues,
                                                kMaxAnalysisBands, ParamGroup::audio_optimizer,
                                                "aobs"};
inline constexpr ListParam kProcessOptimizerBands{"process_optimizer_bands", kBandGainValues,
                                                  kMaxAnalysisBands, ParamGroup::process_optimizer,
                                                  "pobs"};
// Both thresholds; the third list holds flags.
inline constexpr ListParam kRegulatorTuning{"regulator_tuning", kLevelValues, kMaxAnalysisBands,
                                            ParamGroup::regulator, "arbs"};
inline constexpr ListParam kWooferRegulatorTuning{"woofer_regulator_tuning", kLevelValues,
                                                  kMaxAnalysisBands, ParamGroup::regulator, ""};

// Lists of amounts, the first of them per regulated channel.
inline constexpr ListParam kStressAmounts{
    "regulator_stress_amount", {0, 288}, kRegulatorChannels, ParamGroup::regulator, "arsa"};
// A row of amounts for each of up to kRegulatorChannels channels.
inline constexpr ListParam kSibilanceAmountRows{"regulator_sibilance_suppress_amounts",
                                                {-560, 0},
                                                kSibilanceAmounts,
                                                ParamGroup::regulator,
                                                "rssa"};
inline constexpr ListParam kFftSubgains{"virtual_bass_subgains",
                                        {-480, 96},
                                        NUV_TVOX_VIRTUAL_BASS_SUBGAINS,
                                        ParamGroup::vbass_fft,
                                        "vbhg"};
inline constexpr ListParam kInlineHarmonicGains{"virtual_bass_harmgains", kGainValues,
                                                NUV_TVOX_VIRTUAL_BASS_HARMGAINS,
                                                ParamGroup::vbass_inline, "vbhm"};
inline constexpr ListParam kInlineHybridGains{"virtual_bass_hybgains", kBandGainValues,
                                              NUV_TVOX_VIRTUAL_BASS_HYBGAINS,
                                              ParamGroup::vbass_inline, "vbhb"};
// Per channel: an exponent in this range, then the coefficients, which take any value.
inline constexpr ListParam kComplexEqualizerTuning{"complex_equalizer_tuning",
                                                   {-60, 60},
                                                   NUV_TVOX_COMPLEX_EQUALIZER_VALUES,
                                                   ParamGroup::complex_equalizer,
                                                   "ceqt"};

// Records, in the order of their fields.
inline constexpr RecordParam<NUV_TVOX_BASS_MBDRC_VALUES> kBassDrcRow{
    "bass_mbdrc_tuning",
    {kSwitchValue, kLevelValues, kGainValues, kLevelValues, kLevelValues, kLevelValues, kGainValues,
     kTimeValues, kTimeValues, kGainValues},
    ParamGroup::bass_mbdrc,
    "bmdt"};
inline constexpr RecordParam<NUV_TVOX_VIRTUAL_BASS_COMPRESSOR_VALUES> kInlineCompressor{
    "virtual_bass_compressor_tuning",
    {kSwitchValue, Values{-384, 384}, Values{-1600, 0}, Values{16, 128}, Values{0, 192},
     kTimeValues, kTimeValues},
    ParamGroup::vbass_inline,
    "vbct"};
// A size, three ratios in Q15, a switch and three selectors. The ratios are raised further where
// their product with the size would fall below the least size.
inline constexpr std::array<Values, NUV_TVOX_RENDERING_CONFIG_VALUES> kRenderingConfigFields{
    Values{4, 160}, Values{820, INT16_MAX}, Values{820, INT16_MAX}, Values{820, INT16_MAX},
    kSwitchValue,   Values{0, 3},           Values{0, 3},           Values{0, 3}};
inline constexpr RecordParam<NUV_TVOX_RENDERING_CONFIG_VALUES> kHeadphoneRenderingConfig{
    "advanced_headphone_virtualizer_rendering_config", kRenderingConfigFields,
    ParamGroup::virtualizer | ParamGroup::headphone_render_config, "hvrc"};
inline constexpr RecordParam<NUV_TVOX_RENDERING_CONFIG_VALUES> kSpeakerRenderingConfig{
    "advanced_speaker_virtualizer_rendering_config", kRenderingConfigFields,
    ParamGroup::virtualizer | ParamGroup::speaker_render_config, "svrc"};

using ListParams =
    ScalarParamList<kIeqBands, kGraphicEqualizerBands, kAudioOptimizerBands, kProcessOptimizerBands,
                    kRegulatorTuning, kWooferRegulatorTuning, kStressAmounts, kSibilanceAmountRows,
                    kFftSubgains, kInlineHarmonicGains, kInlineHybridGains, kComplexEqualizerTuning,
                    kBassDrcRow, kInlineCompressor, kHeadphoneRenderingConfig,
                    kSpeakerRenderingConfig>;

}  // namespace nuv
