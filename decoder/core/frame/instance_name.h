// The name that a caller gives to a front end, a back end or a re-encoder.
#pragma once

#include <array>

namespace omc {

inline constexpr int kMaxNameLength = 32;
using InstanceName = std::array<char, kMaxNameLength + 1>;

// Copies at most `length` characters and always terminates them: `to` needs length + 1 bytes.
inline void zep_omc_int_omc_strncpy(char* to, const char* from, int length)
{
    for (; length > 0 && *from != '\0'; --length) *to++ = *from++;
    *to = '\0';
}

}  // namespace omc
