// The little text handling that the version record and the module names need.
#pragma once

#include <cstdint>
#include <cstring>

namespace omc {

inline constexpr int kMaxDecimalDigits = 10;

// `text` has room for that many digits and the terminator.
inline void zep_omc_int_omc_uitoa(char* text, uint32_t value)
{
    int digits = 1;
    for (uint32_t rest = value; rest >= 10; rest /= 10) ++digits;
    text[digits] = '\0';
    for (; digits-- > 0; value /= 10) text[digits] = static_cast<char>('0' + value % 10);
}

inline void zep_omc_int_omc_strcat(char* text, const char* tail)
{
    std::memcpy(text + std::strlen(text), tail, std::strlen(tail) + 1);
}

inline void append_number(char* text, uint32_t value)
{
    char digits[kMaxDecimalDigits + 1];
    zep_omc_int_omc_uitoa(digits, value);
    zep_omc_int_omc_strcat(text, digits);
}

}  // namespace omc
