// Logging by level. The level is a system property, read before a message is formatted.
#pragma once

#include <android/log.h>
#include <cutils/properties.h>

namespace platform {

inline constexpr const char* kLogLevelProperty = "persist.vendor.korva.loglevel";

enum class LogLevel { warnings_and_errors, info, debug, verbose, trace };

// The level while the property is unset. A device logs debug messages too. A host shows only
// warnings and errors, so that a program that uses the libraries keeps its terminal; the stand-in's
// properties raise it (cutils/properties.h).
#ifdef __ANDROID__
inline constexpr LogLevel kDefaultLogLevel = LogLevel::debug;
#else
inline constexpr LogLevel kDefaultLogLevel = LogLevel::warnings_and_errors;
#endif

inline bool log_enabled(LogLevel level)
{
    return property_get_int32(kLogLevelProperty, static_cast<int>(kDefaultLogLevel)) >=
           static_cast<int>(level);
}

}  // namespace platform

// The macros log under the `kLogTag` that is in scope, unless a source file defines another
// expression ahead of its includes. Errors and warnings are always written.
#ifndef ZEP_LOG_TAG
#define ZEP_LOG_TAG kLogTag
#endif
#define ZEP_LOG_AT(level, priority, ...)                                 \
    (platform::log_enabled(platform::LogLevel::level)                    \
         ? void(__android_log_print(priority, ZEP_LOG_TAG, __VA_ARGS__)) \
         : void())
#define ZEP_LOGE(...) void(__android_log_print(ANDROID_LOG_ERROR, ZEP_LOG_TAG, __VA_ARGS__))
#define ZEP_LOGW(...) void(__android_log_print(ANDROID_LOG_WARN, ZEP_LOG_TAG, __VA_ARGS__))
#define ZEP_LOGI(...) ZEP_LOG_AT(info, ANDROID_LOG_INFO, __VA_ARGS__)
#define ZEP_LOGD(...) ZEP_LOG_AT(debug, ANDROID_LOG_DEBUG, __VA_ARGS__)
#define ZEP_LOGV(...) ZEP_LOG_AT(verbose, ANDROID_LOG_VERBOSE, __VA_ARGS__)
#define ZEP_LOGVV(...) ZEP_LOG_AT(trace, ANDROID_LOG_VERBOSE, __VA_ARGS__)
