// Defining the flexible and the strict form of a primitive, and choosing between them.
#pragma once

#include <cstdint>

#include "common/carver.h"
#include "zepdec/dsp/forms.h"

// Makes the function declared before it a second name for `function`, which the same file defines.
#if defined(__clang__)
#define TQS_ALIAS_OF(function) __attribute__((alias(#function)))
#else
// GCC finds out that the function cannot throw, and wants its alias to say so.
#define TQS_ALIAS_OF(function) __attribute__((nothrow, alias(#function)))
#endif

// Heads the one body of an operation whose two forms compute the same values. Unaligned vector
// access costs nothing extra on our targets, so the strict form needs no code of its own.
#define TQS_DEFINE_FORMS(result, name, ...)                                          \
    ZEP_API result TQS_##name##_strict(__VA_ARGS__) TQS_ALIAS_OF(tqs_##name##_flex); \
    result tqs_##name##_flex(__VA_ARGS__)

namespace tqs {

inline constexpr uint32_t kStrictMultiple = 4;

// Whether a vector may be given to a strict form.
inline bool allows_strict(const void* vector, uint32_t n = TQS_BLOCK_LENGTH)
{
    return reinterpret_cast<uintptr_t>(vector) % zep::kBufferAlignment == 0 &&
           n % kStrictMultiple == 0;
}

}  // namespace tqs
