/*
 * Formats each line into a stack buffer and hands it to the installed sink, or to standard error
 * without one. The mutex stays locked during the sink call, so a sink must not log or call
 * set_log_sink itself.
 */
#include "android/log.h"

#include <algorithm>
#include <array>
#include <cstdarg>
#include <cstdio>
#include <mutex>

namespace {

std::mutex log_mutex;
platform::LogSink log_sink;

char priority_letter(int priority)
{
    // Clamping keeps the index inside the string: 4 gives index 2, 'I', and 9 is cut to 6, 'E'.
    return "VDIWE"[std::clamp<int>(priority, ANDROID_LOG_VERBOSE, ANDROID_LOG_ERROR) -
                   ANDROID_LOG_VERBOSE];
}

}  // namespace

int __android_log_print(int priority, const char* tag, const char* format, ...)
{
    std::array<char, 4096> message;
    va_list arguments;
    va_start(arguments, format);
    // Text beyond 4095 characters is cut, but the returned length counts all of it.
    const int length = std::vsnprintf(message.data(), message.size(), format, arguments);
    va_end(arguments);
    if (length < 0) return length;

    const std::lock_guard lock(log_mutex);
    if (log_sink) {
        log_sink(priority, tag, message.data());
    } else {
        std::fprintf(stderr, "%c %s: %s\n", priority_letter(priority), tag, message.data());
    }
    return length;
}

void platform::set_log_sink(LogSink sink)
{
    const std::lock_guard lock(log_mutex);
    log_sink = std::move(sink);
}
