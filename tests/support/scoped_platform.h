// Changes to the platform stand-in that last as long as a test.
#pragma once

#include <android/log.h>
#include <cutils/properties.h>

#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>

#include "platform/dump_folder.h"
#include "platform/log_level.h"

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

// The log level of a device, for tests of what it logs there; a level that is set already stays.
class DeviceLogLevel : public ScopedProperty {
public:
    DeviceLogLevel() : ScopedProperty(platform::kLogLevelProperty, current_or_default()) {}

private:
    static std::string current_or_default()
    {
        char level[PROPERTY_VALUE_MAX];
        const std::string device = std::to_string(static_cast<int>(platform::LogLevel::debug));
        property_get(platform::kLogLevelProperty, level, device.c_str());
        return level;
    }
};

// A fresh, empty folder for the debug dumps.
class ScopedDumpFolder {
public:
    ScopedDumpFolder() : earlier_(platform::dump_folder())
    {
        std::string name = std::filesystem::temp_directory_path() / "zepdec-XXXXXX";
        if (mkdtemp(name.data()) == nullptr) std::abort();
        path_ = name;
        platform::set_dump_folder(name + "/");
    }
    ScopedDumpFolder(const ScopedDumpFolder&) = delete;
    ~ScopedDumpFolder()
    {
        platform::set_dump_folder(earlier_);
        std::filesystem::remove_all(path_);
    }

    const std::filesystem::path& path() const { return path_; }

private:
    std::string earlier_;
    std::filesystem::path path_;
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
    void clear()
    {
        const std::lock_guard lock(mutex_);
        text_.clear();
    }
    bool contains(std::string_view part) const { return text().find(part) != std::string::npos; }

private:
    mutable std::mutex mutex_;
    std::string text_;
};

}  // namespace test
