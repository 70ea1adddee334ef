// Stand-in for the device's system properties: a table inside the process. Thread-safe; reading
// allocates nothing.
//
// The table starts from the environment variable ZEPDEC_PROPERTIES, as KEY=VALUE words between
// blanks, for example ZEPDEC_PROPERTIES="persist.vendor.korva.loglevel=2"; a word that is no such
// pair, or whose value is too long, is ignored with a line on standard error.
#pragma once

#include <cstdint>

// Size of a value with its terminator.
inline constexpr int PROPERTY_VALUE_MAX = 92;

extern "C" {

// Copies the value, or `fallback` (may be null) when it is unset or empty. Returns its length.
int property_get(const char* key, char* value, const char* fallback);

// The value as a decimal, octal or hexadecimal number, or `fallback` when it is none.
int32_t property_get_int32(const char* key, int32_t fallback);

// An empty value unsets. Returns 0, or -1 for a value that is too long.
int property_set(const char* key, const char* value);
}
