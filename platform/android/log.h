// Stand-in for the device's log: lines go to standard error.
#pragma once

#include <functional>
#include <string_view>

enum {
    ANDROID_LOG_VERBOSE = 2,
    ANDROID_LOG_DEBUG,
    ANDROID_LOG_INFO,
    ANDROID_LOG_WARN,
    ANDROID_LOG_ERROR,
};

// Thread-safe.
extern "C" int __android_log_print(int priority, const char* tag, const char* format, ...)
    __attribute__((format(printf, 3, 4)));

namespace platform {

using LogSink = std::function<void(int priority, std::string_view tag, std::string_view message)>;

// Only in the stand-in: hands the lines to `sink`, one call at a time. An empty sink restores
// standard error.
void set_log_sink(LogSink sink);

}  // namespace platform
