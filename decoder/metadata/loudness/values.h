// The values of the EMDF loudness payload, their codes and their checks.
#pragma once

#include <array>
#include <cstdint>

namespace omc {

enum class DilResult : int32_t {
    ok = 0,
    null_argument = -1,
    outside_field = -2,
    truncated = -3,
    unsupported_version = -4,
    unexpected_type_flag_2 = -5,  // with type code 0
    unexpected_type_flag_1 = -6,
    missing_type_flag_2 = -7,  // with any other type code
    missing_type_flag_1 = -8,
    unknown_value = -9,
    buffer_too_small = -10,
    not_loudness = -11,
    bad_boundary_count = -12,
    bad_boundary_offset = -13,
    negative_group_id = -14,
    negative_codec_specific_id = -15,
    loudness_out_of_range = -16,
};

// "Absent" is a value that a payload does not carry; "unknown" is one that the writer has not got.
inline constexpr int32_t kOptionAbsent = -2;
inline constexpr int32_t kOptionUnknown = -1;
inline constexpr int32_t kTypeAbsent = -1;
inline constexpr int32_t kTypeFlagAbsent = -2;
inline constexpr int32_t kLoudnessAbsent = -512;
inline constexpr int32_t kLoudnessUnknown = -1024;

struct dil_md {
    int32_t option_code = kOptionAbsent;
    int32_t type_code = kTypeAbsent;
    int32_t type_flag_1 = kTypeFlagAbsent;  // the flags come with every type code but 0
    int32_t type_flag_2 = kTypeFlagAbsent;
    int32_t integrated_loudness_1 = kLoudnessAbsent;
    int32_t integrated_loudness_2 = kLoudnessAbsent;
    int32_t short_term_loudness = kLoudnessAbsent;
    int32_t true_peak = kLoudnessAbsent;
    int32_t downmix_offset = kLoudnessAbsent;

    bool operator==(const dil_md&) const = default;
};

inline void zep_omc_int_dil_clear_unpacked_md(dil_md& values)
{
    values = {};
}

// A value is sent as its distance from `lowest`.
struct LoudnessScale {
    int32_t lowest;
    int32_t highest;
};

inline constexpr LoudnessScale kIntegratedScale{-116, 11};
inline constexpr LoudnessScale kShortTermScale{-232, 23};
inline constexpr LoudnessScale kTruePeakScale{-116, 11};
inline constexpr LoudnessScale kDownmixOffsetScale{-15, 15};

// From code to value, without a range check.
int32_t zep_omc_int_unpack_int_loudness_value(int32_t code);
int32_t zep_omc_int_unpack_st_loudness_value(int32_t code);
int32_t zep_omc_int_unpack_peak_value(int32_t code);
int32_t zep_omc_int_unpack_downmix_offset_value(int32_t code);
// Always 0: the program boundary goes into the codec state, not into the values.
int32_t zep_omc_int_unpack_pgm_bnd_cnt_value(int32_t code);
int32_t zep_omc_int_unpack_pgm_bnd_ofst_value(int32_t code);

// From value to code, clamped.
int32_t zep_omc_int_pack_int_loudness_value(int32_t value);
int32_t zep_omc_int_pack_st_loudness_value(int32_t value);
int32_t zep_omc_int_pack_peak_value(int32_t value);
int32_t zep_omc_int_pack_downmix_offset_value(int32_t value);

struct LoudnessField {
    int32_t dil_md::*value;
    unsigned code_bits;
    LoudnessScale scale;
    int32_t (*unpack)(int32_t code);
    int32_t (*pack)(int32_t value);
};

// In payload order.
inline constexpr std::array<LoudnessField, 5> kLoudnessFields{{
    {&dil_md::integrated_loudness_1, 7, kIntegratedScale, zep_omc_int_unpack_int_loudness_value,
     zep_omc_int_pack_int_loudness_value},
    {&dil_md::integrated_loudness_2, 7, kIntegratedScale, zep_omc_int_unpack_int_loudness_value,
     zep_omc_int_pack_int_loudness_value},
    {&dil_md::short_term_loudness, 8, kShortTermScale, zep_omc_int_unpack_st_loudness_value,
     zep_omc_int_pack_st_loudness_value},
    {&dil_md::true_peak, 8, kTruePeakScale, zep_omc_int_unpack_peak_value,
     zep_omc_int_pack_peak_value},
    {&dil_md::downmix_offset, 5, kDownmixOffsetScale, zep_omc_int_unpack_downmix_offset_value,
     zep_omc_int_pack_downmix_offset_value},
}};

// That the type and its flags agree and that no value is unknown.
DilResult check_loudness_consistency(const dil_md& values);

// That, and the range of every value.
DilResult zep_omc_int_dil_verify(const dil_md& values);

}  // namespace omc
