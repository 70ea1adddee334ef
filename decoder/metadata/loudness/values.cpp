/*
 * Translates loudness values to and from their codes and checks whole sets of values. The pack and
 * unpack functions are reached through the pointers in kLoudnessFields, so they share one
 * signature. Packing clamps to the scale, whereas verification rejects what lies outside it.
 */
#include "decoder/metadata/loudness/values.h"

#include <algorithm>

namespace omc {
namespace {

constexpr int32_t kHighestOption = 7;
constexpr int32_t kHighestType = 15;
constexpr int32_t kReservedDownmixCode = 31;

int32_t to_code(int32_t value, LoudnessScale scale)
{
    // On the integrated scale 20 is clamped to 11 and becomes code 127, and -200 becomes code 0.
    // The absent marker -512 would also become code 0, so callers have to test for it before
    // packing.
    return std::clamp(value, scale.lowest, scale.highest) - scale.lowest;
}

bool within(int32_t value, int32_t lowest, int32_t highest)
{
    return value >= lowest && value <= highest;
}

}  // namespace

int32_t zep_omc_int_unpack_int_loudness_value(int32_t code)
{
    return code + kIntegratedScale.lowest;
}

int32_t zep_omc_int_unpack_st_loudness_value(int32_t code)
{
    return code + kShortTermScale.lowest;
}

int32_t zep_omc_int_unpack_peak_value(int32_t code)
{
    return code + kTruePeakScale.lowest;
}

int32_t zep_omc_int_unpack_downmix_offset_value(int32_t code)
{
    // Codes 0 to 30 cover -15 to 15. Code 31 would give 16, beyond the scale, and is read as 0
    // instead.
    return code == kReservedDownmixCode ? 0 : code + kDownmixOffsetScale.lowest;
}

int32_t zep_omc_int_unpack_pgm_bnd_cnt_value(int32_t)
{
    return 0;
}

int32_t zep_omc_int_unpack_pgm_bnd_ofst_value(int32_t)
{
    return 0;
}

int32_t zep_omc_int_pack_int_loudness_value(int32_t value)
{
    return to_code(value, kIntegratedScale);
}

int32_t zep_omc_int_pack_st_loudness_value(int32_t value)
{
    return to_code(value, kShortTermScale);
}

int32_t zep_omc_int_pack_peak_value(int32_t value)
{
    return to_code(value, kTruePeakScale);
}

int32_t zep_omc_int_pack_downmix_offset_value(int32_t value)
{
    return to_code(value, kDownmixOffsetScale);
}

DilResult check_loudness_consistency(const dil_md& values)
{
    // A payload has no way to leave out its type code, so a set without one is refused.
    if (values.type_code == kTypeAbsent) return DilResult::outside_field;
    if (values.type_code != 0) {
        // Any negative flag counts as missing, not just kTypeFlagAbsent.
        if (values.type_flag_2 < 0) return DilResult::missing_type_flag_2;
        if (values.type_flag_1 < 0) return DilResult::missing_type_flag_1;
    } else {
        if (values.type_flag_2 >= 0) return DilResult::unexpected_type_flag_2;
        if (values.type_flag_1 >= 0) return DilResult::unexpected_type_flag_1;
    }
    if (values.option_code == kOptionUnknown) return DilResult::unknown_value;
    for (const LoudnessField& field : kLoudnessFields) {
        if (values.*field.value == kLoudnessUnknown) return DilResult::unknown_value;
    }
    return DilResult::ok;
}

DilResult zep_omc_int_dil_verify(const dil_md& values)
{
    // The lower bounds are the absent markers, so an unknown option, -1, passes here and is
    // reported as unknown_value by the consistency check.
    if (!within(values.option_code, kOptionAbsent, kHighestOption) ||
        !within(values.type_code, kTypeAbsent, kHighestType) ||
        !within(values.type_flag_1, kTypeFlagAbsent, 1) ||
        !within(values.type_flag_2, kTypeFlagAbsent, 1)) {
        return DilResult::outside_field;
    }
    if (const auto result = check_loudness_consistency(values); result != DilResult::ok) {
        return result;
    }
    for (const LoudnessField& field : kLoudnessFields) {
        const int32_t value = values.*field.value;
        // Absent lies outside every scale and needs its own exemption. A peak code of 200 unpacks
        // to 84, which passes the consistency check but fails here against the highest value, 11.
        if (value != kLoudnessAbsent && !within(value, field.scale.lowest, field.scale.highest)) {
            return DilResult::loudness_out_of_range;
        }
    }
    return DilResult::ok;
}

}  // namespace omc
