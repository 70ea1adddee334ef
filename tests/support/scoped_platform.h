// Changes to the platform stand-in that last as long as a test.
#pragma once

#include <android/log.h>
#include <cutils/properties.h>

#include <mutex>
#include <string>

namespace test {

class ScopedProperty {
public:
    ScopedProperty(const char* key, const std::string& value) : key_(key)
    {
        property_get(key_, earlier_, nullptr);
        set(value);
    }
    ScopedProperty(const ScopedProperty&) = delete;
    ~ScopedProperty() { property_set(key_, earlier_); }

    void set(const std::string& value) { property_set(key_, value.c_str()); }

private:
    const char* key_;
    char earlier_[PROPERTY_VALUE_MAX];
};

// Collects the log as lines of "tag: message", and so keeps it off the terminal.
class LogCapture {
public:
    LogCapture()
    {
        platform::set_log_sink([this](int, std::string_view tag, std::string_view message) {
            const std::lock_guard lock(mutex_);
            text_.append(tag).append(": ").append(message).append("\n");
        });
    }
    ~LogCapture() { platform::set_log_sink({}); }

    std::string text() const
    {
        const std::lock_guard lock(mutex_);
        return text_;
    }
    bool contains(std::string_view part) const { return text().find(part) != std::string::npos; }

private:
    mutable std::mutex mutex_;
    std::string text_;
};

}  // namespace test
