// What lets the headers of the flat interfaces compile as C11 and as C++17 and later. C++ sees
// enumerations with their underlying type, typed constants and std::array tables; C sees the same
// values, sizes and layouts in the forms that it has.
#pragma once

#include <stdint.h>

#include "zepdec/export.h"

#ifdef __cplusplus
#include <array>

// Written after the name of an enumeration: its underlying type.
#define ZEP_BASE_INT32 : int32_t
#define ZEP_BASE_UINT32 : uint32_t
#define ZEP_CONSTANT(type, name, value) inline constexpr type name = value
#define ZEP_TABLE(type, length, name) ZEP_API const std::array<type, length> name
#define ZEP_STATIC_ASSERT(condition, text) static_assert(condition, text)
#else
// Before C23 an enumeration has no underlying type of its own, and its constants are ints.
#define ZEP_BASE_INT32
#define ZEP_BASE_UINT32
#define ZEP_CONSTANT(type, name, value) enum { name = (value) }
#define ZEP_TABLE(type, length, name) ZEP_API const type name[length]
#define ZEP_STATIC_ASSERT(condition, text) _Static_assert(condition, text)
#endif

// An enumeration has the size of its C++ underlying type in both languages. The name follows
// `enum`, where no parentheses may stand.
// NOLINTBEGIN(bugprone-macro-parentheses)
#define ZEP_ENUM_SIZE(name, type) \
    ZEP_STATIC_ASSERT(sizeof(enum name) == sizeof(type), #name " has the size of " #type)
// NOLINTEND(bugprone-macro-parentheses)
