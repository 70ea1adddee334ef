// What the tests that play programmes of many seconds through the component share.
#pragma once

#include <cstddef>

namespace test {

inline constexpr double kRate = 48000;  // Hz, of every programme they play

// The sanitizers slow the chain down many times, so there a few cases run every path, and the
// release build measures them all.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
inline constexpr bool kSanitized = true;
#else
inline constexpr bool kSanitized = false;
#endif

inline size_t seconds(double length)
{
    return static_cast<size_t>(length * kRate);
}

}  // namespace test
