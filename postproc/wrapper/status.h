// The results of the wrapper's operations.
#pragma once

namespace korva {

inline constexpr int kOk = 0;
inline constexpr int kUnknownParameter = -2;
inline constexpr int kOutOfMemory = -12;
// Not a failure: the instance is new, and every parameter must be set again.
inline constexpr int kReinitialised = -19;
// An unsupported mask, rate or list of values.
inline constexpr int kBadValue = -22;
// There is no instance, or the buffers do not suit it.
inline constexpr int kInvalidOperation = -38;

}  // namespace korva
