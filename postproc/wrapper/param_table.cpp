#include "postproc/wrapper/param_table.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "zepdec/postproc.h"

namespace korva {
namespace {

using Shape = ParamSpec::Shape;

constexpr size_t kBassDrcValues = NUV_TVOX_BASS_MBDRC_BANDS * NUV_TVOX_BASS_MBDRC_VALUES;
// An exponent, then the coefficients.
constexpr int kEqualizerRow = 1 + NUV_TVOX_COMPLEX_EQUALIZER_VALUES;
// Two-dimensional lists start with their two sizes.
constexpr size_t kTableHeader = 2;
// Centres, low thresholds, high thresholds and isolation flags.
constexpr size_t kRegulatorLists = 4;

// ---- Shapes. The sizes in a list are untrusted, so the sums are formed in 64 bits. ----

bool hasLength(ParamValues values, int64_t length)
{
    return static_cast<int64_t>(values.size()) == length;
}

// The band count, then `Lists` lists of that length, the centres first.
template <int64_t Lists>
bool fitsBands(ParamValues values)
{
    return hasLength(values, 1 + Lists * values[0]);
}

// The band count, the channel count, the centres, then a list per channel.
bool fitsChannelBands(ParamValues values)
{
    return values.size() >= kTableHeader && values[0] >= 0 && values[1] >= 0 &&
           hasLength(values.subspan(kTableHeader), (int64_t{values[1]} + 1) * values[0]);
}

// The row count, `RowLength`, then the rows.
template <int64_t RowLength>
bool fitsRows(ParamValues values)
{
    return values.size() >= kTableHeader && values[1] == RowLength &&
           hasLength(values.subspan(kTableHeader), RowLength * values[0]);
}

// A count, then at least that many values.
bool fitsCountedList(ParamValues values)
{
    return values[0] >= 0 && static_cast<size_t>(values[0]) < values.size();
}

template <size_t Least, size_t Most>
bool fitsLength(ParamValues values)
{
    return values.size() >= Least && values.size() <= Most;
}

template <size_t Length>
constexpr Shape kExactly{fitsLength<Length, Length>, Complaint::plain};
template <size_t Length>
constexpr Shape kAtMost{fitsLength<1, Length>, Complaint::plain};
template <int64_t Lists>
constexpr Shape kBands{fitsBands<Lists>, Complaint::bands};

constexpr Shape kAny = kAtMost<SIZE_MAX>;
constexpr Shape kRenderingConfig = kExactly<NUV_TVOX_RENDERING_CONFIG_VALUES>;
constexpr Shape kDownmixLevels{kExactly<sizeof(nuv_tvox_downmix_config) / sizeof(int)>.fits,
                               Complaint::numericCode};
constexpr Shape kChannelBands{fitsChannelBands, Complaint::bandsAndChannels};
constexpr Shape kCountedList{fitsCountedList, Complaint::channels};
constexpr Shape kEqualizerBlocks{fitsRows<kEqualizerRow>, Complaint::equalizerBlocks};
constexpr Shape kSibilanceRows{fitsRows<NUV_TVOX_SIBILANCE_AMOUNTS>, Complaint::sibilanceRows};

// ---- From a list to a setter's arguments ----

const uint32_t* asUnsigned(const int* values)
{
    return reinterpret_cast<const uint32_t*>(values);
}

// Pointers to the first `Slots` rows of a table; null where it has fewer.
template <size_t Slots>
std::array<const int32_t*, Slots> rowPointers(ParamValues table, size_t rowLength)
{
    std::array<const int32_t*, Slots> rows{};
    for (size_t row = 0; row < Slots && row * rowLength < table.size(); ++row) {
        rows[row] = &table[row * rowLength];
    }
    return rows;
}

template <auto Setter>
void firstValue(nuv_tvox_state* instance, ParamValues values)
{
    Setter(instance, values[0]);
}

template <auto Setter>
void lowAndHigh(nuv_tvox_state* instance, ParamValues values)
{
    Setter(instance, values[0], values[1]);
}

template <auto Setter>
void wholeList(nuv_tvox_state* instance, ParamValues values)
{
    Setter(instance, static_cast<uint32_t>(values.size()), values.data());
}

template <auto Setter>
void unsignedList(nuv_tvox_state* instance, ParamValues values)
{
    Setter(instance, asUnsigned(values.data()));
}

template <auto Setter>
void bandGains(nuv_tvox_state* instance, ParamValues values)
{
    const int bands = values[0];
    const int* centres = values.data() + 1;
    Setter(instance, bands, asUnsigned(centres), centres + bands);
}

void setAudioOptimizerBands(nuv_tvox_state* instance, ParamValues values)
{
    const size_t bands = values[0];
    const auto gains =
        rowPointers<NUV_TVOX_MAX_CHANNELS>(values.subspan(kTableHeader + bands), bands);
    nuv_tvox_audio_optimizer_bands_set(instance, values[0],
                                       asUnsigned(values.data() + kTableHeader), gains.data());
}

void setRegulatorTuning(nuv_tvox_state* instance, ParamValues values)
{
    const auto lists = rowPointers<kRegulatorLists>(values.subspan(1), values[0]);
    nuv_tvox_regulator_tuning_set(instance, values[0], asUnsigned(lists[0]), lists[1], lists[2],
                                  lists[3]);
}

void setStressAmounts(nuv_tvox_state* instance, ParamValues values)
{
    nuv_tvox_regulator_stress_amount_set(instance, values[0], values.data() + 1);
}

void setSibilanceAmounts(nuv_tvox_state* instance, ParamValues values)
{
    const auto rows = rowPointers<NUV_TVOX_REGULATOR_CHANNELS>(values.subspan(kTableHeader),
                                                               NUV_TVOX_SIBILANCE_AMOUNTS);
    nuv_tvox_regulator_sibilance_suppress_amounts_set(instance, values[0], rows.data());
}

void setBassDrcTuning(nuv_tvox_state* instance, ParamValues values)
{
    const auto rows = rowPointers<NUV_TVOX_BASS_MBDRC_BANDS>(values, NUV_TVOX_BASS_MBDRC_VALUES);
    nuv_tvox_bass_mbdrc_tuning_set(instance, rows.data());
}

void setComplexEqualizerTuning(nuv_tvox_state* instance, ParamValues values)
{
    auto blocks = rowPointers<NUV_TVOX_MAX_CHANNELS>(values.subspan(kTableHeader), kEqualizerRow);
    std::array<uint32_t, NUV_TVOX_MAX_CHANNELS> exponents{};
    for (size_t channel = 0; channel < blocks.size() && blocks[channel] != nullptr; ++channel) {
        exponents[channel] = *blocks[channel]++;
    }
    nuv_tvox_complex_equalizer_tuning_set(instance, exponents.data(), blocks.data());
}

void setCompressorTuning(nuv_tvox_state* instance, ParamValues values)
{
    nuv_tvox_virtual_bass_compressor_tuning_set(instance, values.data());
}

// ---- The table ----

constexpr ParamSpec spec(const char* name, Shape shape, decltype(ParamSpec::apply) apply)
{
    return {nuvParamCode(name), shape, apply};
}

template <auto Setter>
constexpr ParamSpec scalar(const char* name)
{
    return spec(name, kAny, firstValue<Setter>);
}

template <auto Setter>
constexpr ParamSpec optionalSwitch(const char* name)
{
    return {nuvParamCode(name), kAny, firstValue<Setter>, true};
}

constexpr std::array kParamSpecs{
    optionalSwitch<nuv_tvox_audio_optimizer_enable_set>("aoon"),
    optionalSwitch<nuv_tvox_regulator_enable_set>("aron"),
    optionalSwitch<nuv_tvox_bass_enhancer_enable_set>("beon"),
    optionalSwitch<nuv_tvox_bass_extraction_enable_set>("bexe"),
    optionalSwitch<nuv_tvox_complex_equalizer_enable_set>("ceon"),
    optionalSwitch<nuv_tvox_de_enable_set>("deon"),
    optionalSwitch<nuv_tvox_volume_leveler_enable_set>("qvle"),
    optionalSwitch<nuv_tvox_volume_modeler_enable_set>("qvme"),
    optionalSwitch<nuv_tvox_graphic_equalizer_enable_set>("geon"),
    optionalSwitch<nuv_tvox_ieq_enable_set>("ieon"),
    optionalSwitch<nuv_tvox_surround_decoder_enable_set>("ngon"),
    optionalSwitch<nuv_tvox_process_optimizer_enable_set>("poon"),
    optionalSwitch<nuv_tvox_rs_enable_set>("rvse"),
    optionalSwitch<nuv_tvox_virtual_bass_mode_set>("vbm"),

    scalar<nuv_tvox_regulator_speaker_distortion_enable_set>("arde"),
    scalar<nuv_tvox_regulator_distortion_slope_set>("ards"),
    scalar<nuv_tvox_regulator_overdrive_set>("arod"),
    scalar<nuv_tvox_regulator_timbre_preservation_set>("artp"),
    scalar<nuv_tvox_advanced_speaker_virtualizer_start_bin_set>("avsb"),
    scalar<nuv_tvox_bass_enhancer_boost_set>("beb"),
    scalar<nuv_tvox_bass_enhancer_cutoff_frequency_set>("becf"),
    scalar<nuv_tvox_bass_enhancer_width_set>("bew"),
    scalar<nuv_tvox_bass_extraction_cutoff_frequency_set>("bexf"),
    scalar<nuv_tvox_bass_mbdrc_enable_set>("bmde"),
    scalar<nuv_tvox_de_amount_set>("dea"),
    scalar<nuv_tvox_de_ducking_set>("ded"),
    scalar<nuv_tvox_virtualizer_front_speaker_angle_set>("dfsa"),
    scalar<nuv_tvox_height_filter_mode_set>("dhfm"),
    scalar<nuv_tvox_virtualizer_height_speaker_angle_set>("dhsa"),
    scalar<nuv_tvox_peak_limiter_peak_set>("dplp"),
    scalar<nuv_tvox_virtualizer_surround_speaker_angle_set>("dsa"),
    scalar<nuv_tvox_surround_boost_set>("dsb"),
    scalar<nuv_tvox_volume_leveler_amount_set>("qvla"),
    scalar<nuv_tvox_volume_leveler_compressor_enable_set>("qvlc"),
    scalar<nuv_tvox_volume_leveler_in_target_set>("qvli"),
    scalar<nuv_tvox_volume_leveler_out_target_set>("qvlo"),
    scalar<nuv_tvox_volume_modeler_calibration_set>("qvmc"),
    scalar<nuv_tvox_hearing_protection_attenuation_attack_time_set>("hpaa"),
    scalar<nuv_tvox_hearing_protection_attenuation_release_time_set>("hpar"),
    scalar<nuv_tvox_hearing_protection_rms_attenuation_target_set>("hpat"),
    scalar<nuv_tvox_hearing_protection_enable_set>("hpon"),
    scalar<nuv_tvox_hearing_protection_rms_averaging_time_win_len_set>("hptw"),
    scalar<nuv_tvox_headphone_virtualizer_mode_set>("hvm"),
    scalar<nuv_tvox_ieq_amount_set>("iea"),
    scalar<nuv_tvox_mi2dialog_enhancer_steering_enable_set>("mdee"),
    scalar<nuv_tvox_mi2qv_leveler_steering_enable_set>("mdle"),
    scalar<nuv_tvox_mi2ieq_steering_enable_set>("miee"),
    scalar<nuv_tvox_mi2surround_compressor_steering_enable_set>("msce"),
    scalar<nuv_tvox_mi2virtualizer_binaural_steering_enable_set>("mvbe"),
    scalar<nuv_tvox_calibration_boost_set>("plb"),
    scalar<nuv_tvox_pregain_set>("preg"),
    scalar<nuv_tvox_postgain_set>("pstg"),
    scalar<nuv_tvox_regulator_sibilance_suppress_enable_set>("rsse"),
    scalar<nuv_tvox_rs_amount_set>("rvsa"),
    scalar<nuv_tvox_speaker_virtualizer_mode_set>("svm"),
    scalar<nuv_tvox_virtualizer_start_band_set>("svsb"),
    scalar<nuv_tvox_virtual_bass_blend_linear_gain_set>("vbbg"),
    scalar<nuv_tvox_virtual_bass_overall_gain_set>("vbog"),
    scalar<nuv_tvox_virtual_bass_rolloff_gain_set>("vbrg"),
    scalar<nuv_tvox_virtual_bass_slope_gain_set>("vbsg"),
    scalar<nuv_tvox_volmax_boost_set>("vmb"),
    scalar<nuv_tvox_system_gain_set>("vol"),
    scalar<nuv_tvox_headphone_virtualizer_steerer_source_distance_set>("vssd"),

    spec("aobs", kChannelBands, setAudioOptimizerBands),
    spec("arbs", kBands<kRegulatorLists>, setRegulatorTuning),
    spec("arsa", kCountedList, setStressAmounts),
    spec("bmdt", kExactly<kBassDrcValues>, setBassDrcTuning),
    spec("ceqt", kEqualizerBlocks, setComplexEqualizerTuning),
    spec("gebs", kBands<2>, bandGains<nuv_tvox_graphic_equalizer_bands_set>),
    spec("hvrc", kRenderingConfig,
         unsignedList<nuv_tvox_advanced_headphone_virtualizer_rendering_config_set>),
    spec("iebs", kBands<2>, bandGains<nuv_tvox_ieq_bands_set>),
    spec("pobs", kBands<1 + NUV_TVOX_MAX_CHANNELS>,
         bandGains<nuv_tvox_process_optimizer_bands_set>),
    spec("rssa", kSibilanceRows, setSibilanceAmounts),
    spec("svrc", kRenderingConfig,
         unsignedList<nuv_tvox_advanced_speaker_virtualizer_rendering_config_set>),
    spec("vbct", kExactly<NUV_TVOX_VIRTUAL_BASS_COMPRESSOR_VALUES>, setCompressorTuning),
    spec("vbhb", kExactly<NUV_TVOX_VIRTUAL_BASS_HYBGAINS>,
         wholeList<nuv_tvox_virtual_bass_hybgains_set>),
    spec("vbhg", kAtMost<NUV_TVOX_VIRTUAL_BASS_SUBGAINS>,
         wholeList<nuv_tvox_virtual_bass_subgains_set>),
    spec("vbhm", kExactly<NUV_TVOX_VIRTUAL_BASS_HARMGAINS>,
         wholeList<nuv_tvox_virtual_bass_harmgains_set>),
    spec("vbmf", kExactly<2>, lowAndHigh<nuv_tvox_virtual_bass_mix_freqs_set>),
    spec("vbmx", kExactly<2>, lowAndHigh<nuv_tvox_virtual_bass_mix_frequency_set>),
    spec("vbsf", kExactly<2>, lowAndHigh<nuv_tvox_virtual_bass_src_freqs_set>),

    // For the wrapper itself.
    spec("dmc", kDownmixLevels, nullptr),
    spec("dom", kAny, nullptr),
    spec("drcm", kAny, nullptr),
    spec("mave", kAny, nullptr),
    spec("vcbf", kAny, nullptr),
    spec("vcnb", kAny, nullptr),
};

}  // namespace

void ParamSpec::switchOffIfOptional(nuv_tvox_state* instance) const
{
    constexpr std::array kOff{0};
    if (optional) apply(instance, kOff);
}

std::span<const ParamSpec> paramSpecs()
{
    return kParamSpecs;
}

const ParamSpec* findParamSpec(int code)
{
    for (const ParamSpec& entry : kParamSpecs) {
        if (entry.code == code) return &entry;
    }
    return nullptr;
}

std::string lengthComplaint(int code, ParamValues values, Complaint complaint)
{
    const auto value = [&](size_t index) {
        return std::to_string(index < values.size() ? values[index] : 0);
    };
    std::string text = "Invalid values length " + std::to_string(values.size()) + " for parameter ";
    text += complaint == Complaint::numericCode ? std::to_string(code) : nuvParamName(code);
    switch (complaint) {
        case Complaint::plain:
        case Complaint::numericCode: break;
        case Complaint::bands:
            text += " with nBands " + std::to_string(static_cast<unsigned>(values[0]));
            break;
        case Complaint::bandsAndChannels:
            text += " with nBands " + value(0) + " and channels " + value(1);
            break;
        case Complaint::channels: text += " with nChs " + value(0); break;
        case Complaint::equalizerBlocks:
            text += " with channels " + value(0) + " and nParams(gains plus headroom) " + value(1);
            break;
        case Complaint::sibilanceRows:
            text += " with channels " + value(0) + " and ap_amounts " + value(1);
            break;
    }
    return text + "!";
}

}  // namespace korva
