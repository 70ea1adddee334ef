#include "cutils/properties.h"

#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <shared_mutex>
#include <string>
#include <utility>

namespace {

std::shared_mutex properties_mutex;
std::map<std::string, std::string, std::less<>> properties;

}  // namespace

int property_get(const char* key, char* value, const char* fallback)
{
    const std::shared_lock lock(properties_mutex);
    std::string_view text = fallback != nullptr ? fallback : "";
    const auto found = properties.find(std::string_view(key));
    if (found != properties.end() && !found->second.empty()) text = found->second;
    const size_t length = text.copy(value, PROPERTY_VALUE_MAX - 1);
    value[length] = '\0';
    return static_cast<int>(length);
}

int32_t property_get_int32(const char* key, int32_t fallback)
{
    char text[PROPERTY_VALUE_MAX];
    if (property_get(key, text, nullptr) == 0) return fallback;
    char* end = nullptr;
    const long long number = std::strtoll(text, &end, 0);
    return *end == '\0' && std::in_range<int32_t>(number) ? static_cast<int32_t>(number) : fallback;
}

int property_set(const char* key, const char* value)
{
    if (std::strlen(value) >= PROPERTY_VALUE_MAX) return -1;
    const std::lock_guard lock(properties_mutex);
    properties[key] = value;
    return 0;
}
