#include "postproc/wrapper/param_table.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <type_traits>

#include "postproc/base/list_params.h"
#include "postproc/control/scalar_setter.h"
#include "zepdec/postproc.h"

namespace korva {
namespace {

using Shape = ParamSpec::Shape;

constexpr size_t kBassDrcRowLength = nuv::kBassDrcRow.fields.size();
constexpr size_t kBassDrcValues = nuv::kBassDrcBands * kBassDrcRowLength;
// An exponent, then the coefficients.
constexpr int kEqualizerRow = 1 + nuv::kComplexEqualizerTuning.length;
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
constexpr Shape kRenderingConfig = kExactly<nuv::kRenderingConfigFields.size()>;
constexpr Shape kDownmixLevels{kExactly<sizeof(nuv_tvox_downmix_config) / sizeof(int)>.fits,
                               Complaint::numericCode};
constexpr Shape kChannelBands{fitsChannelBands, Complaint::bandsAndChannels};
constexpr Shape kCountedList{fitsCountedList, Complaint::channels};
constexpr Shape kEqualizerBlocks{fitsRows<kEqualizerRow>, Complaint::equalizerBlocks};
constexpr Shape kSibilanceRows{fitsRows<nuv::kSibilanceAmountRows.length>,
                               Complaint::sibilanceRows};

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
    const auto rows = rowPointers<nuv::kRegulatorChannels>(values.subspan(kTableHeader),
                                                           nuv::kSibilanceAmountRows.length);
    nuv_tvox_regulator_sibilance_suppress_amounts_set(instance, values[0], rows.data());
}

void setBassDrcTuning(nuv_tvox_state* instance, ParamValues values)
{
    const auto rows = rowPointers<nuv::kBassDrcBands>(values, kBassDrcRowLength);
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

constexpr ParamSpec spec(std::string_view name, Shape shape, decltype(ParamSpec::apply) apply)
{
    return {nuvParamCode(name), shape, apply};
}

// The codes of the features that limited processing goes without.
constexpr std::array<std::string_view, 14> kOptionalCodes{
    "aoon", "aron", "beon", "bexe", "ceon", "deon", "qvle",
    "qvme", "geon", "ieon", "ngon", "poon", "rvse", "vbm",
};

// The lowest argument that a row stores as itself.
template <class Conversion>
constexpr auto lowestArgument(const Conversion& convert)
{
    if constexpr (requires { convert.low; }) {
        return convert.low;
    } else {
        return typename Conversion::Argument{0};
    }
}

// Codes carry signed values. One below the range of an unsigned row is that range's lowest value,
// as it would be in a signed row, and not a large number.
template <class Row>
typename Row::Argument toArgument(const Row& row, int value)
{
    using Argument = typename Row::Argument;
    if constexpr (std::is_unsigned_v<Argument>) {
        if (value < 0) return lowestArgument(row.convert);
    }
    return static_cast<Argument>(value);
}

template <const auto& Row>
void firstValueOf(nuv_tvox_state* instance, ParamValues values)
{
    nuv::set_scalar(instance, Row, toArgument(Row, values[0]));
}

// A code for each row of the scalar parameters that has one.
template <const auto&... Rows>
constexpr auto scalarSpecs(nuv::ScalarParamList<Rows...>)
{
    std::array<ParamSpec, (size_t{!Rows.code.empty()} + ...)> specs{};
    size_t next = 0;
    const auto add = [&](const auto& row, auto apply) {
        if (row.code.empty()) return;
        const bool optional = std::ranges::find(kOptionalCodes, row.code) != kOptionalCodes.end();
        specs[next++] = {nuvParamCode(row.code), kAny, apply, optional};
    };
    (add(Rows, firstValueOf<Rows>), ...);
    return specs;
}

template <size_t First, size_t Second>
constexpr auto join(const std::array<ParamSpec, First>& first,
                    const std::array<ParamSpec, Second>& second)
{
    std::array<ParamSpec, First + Second> joined{};
    std::ranges::copy(first, joined.begin());
    std::ranges::copy(second, joined.begin() + First);
    return joined;
}

constexpr std::array kListSpecs{
    spec(nuv::kAudioOptimizerBands.code, kChannelBands, setAudioOptimizerBands),
    spec(nuv::kRegulatorTuning.code, kBands<kRegulatorLists>, setRegulatorTuning),
    spec(nuv::kStressAmounts.code, kCountedList, setStressAmounts),
    spec(nuv::kBassDrcRow.code, kExactly<kBassDrcValues>, setBassDrcTuning),
    spec(nuv::kComplexEqualizerTuning.code, kEqualizerBlocks, setComplexEqualizerTuning),
    spec(nuv::kGraphicEqualizerBands.code, kBands<2>,
         bandGains<nuv_tvox_graphic_equalizer_bands_set>),
    spec(nuv::kHeadphoneRenderingConfig.code, kRenderingConfig,
         unsignedList<nuv_tvox_advanced_headphone_virtualizer_rendering_config_set>),
    spec(nuv::kIeqBands.code, kBands<2>, bandGains<nuv_tvox_ieq_bands_set>),
    spec(nuv::kProcessOptimizerBands.code, kBands<1 + NUV_TVOX_MAX_CHANNELS>,
         bandGains<nuv_tvox_process_optimizer_bands_set>),
    spec(nuv::kSibilanceAmountRows.code, kSibilanceRows, setSibilanceAmounts),
    spec(nuv::kSpeakerRenderingConfig.code, kRenderingConfig,
         unsignedList<nuv_tvox_advanced_speaker_virtualizer_rendering_config_set>),
    spec(nuv::kInlineCompressor.code, kExactly<nuv::kInlineCompressor.fields.size()>,
         setCompressorTuning),
    spec(nuv::kInlineHybridGains.code, kExactly<nuv::kInlineHybridGains.length>,
         wholeList<nuv_tvox_virtual_bass_hybgains_set>),
    spec(nuv::kFftSubgains.code, kAtMost<nuv::kFftSubgains.length>,
         wholeList<nuv_tvox_virtual_bass_subgains_set>),
    spec(nuv::kInlineHarmonicGains.code, kExactly<nuv::kInlineHarmonicGains.length>,
         wholeList<nuv_tvox_virtual_bass_harmgains_set>),
    // The ends of a range, whose rows are scalar.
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

constexpr auto kParamSpecs = join(scalarSpecs(nuv::ScalarParams{}), kListSpecs);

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
