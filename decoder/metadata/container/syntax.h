// Field widths of emdf_container(), shared by its reader and its writer.
#pragma once

#include <array>
#include <cstdint>

namespace omc::emdf {

// These three fields are extended by a variable_bits() of their own width when they are all ones.
inline constexpr unsigned kVersionBits = 2;
inline constexpr unsigned kKeyIdBits = 3;
inline constexpr unsigned kPayloadIdBits = 5;

constexpr uint64_t escape_code(unsigned bits)
{
    return (uint64_t{1} << bits) - 1;
}

inline constexpr unsigned kSampleCountGroupBits = 11;  // smploffst and duration
inline constexpr unsigned kGroupIdGroupBits = 2;
inline constexpr unsigned kSizeGroupBits = 8;
inline constexpr unsigned kCodecDataBits = 8;
inline constexpr unsigned kPriorityBits = 5;
inline constexpr unsigned kProcAllowedBits = 2;

inline constexpr unsigned kProtectionLengthBits = 2;
// Bytes, by length code.
inline constexpr std::array<uint32_t, 4> kProtectionLengths{0, 1, 4, 16};
inline constexpr uint32_t kMaxProtectionLength = kProtectionLengths.back();

}  // namespace omc::emdf
