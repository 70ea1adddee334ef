/*
 * Keeps the properties in one map, filled from the environment during static initialization and
 * guarded by a shared mutex. Readers take the lock shared and copy the text out before releasing
 * it; property_set takes it exclusively. The numeric getter builds on the text getter, so both
 * treat an empty value as unset.
 */
#include "cutils/properties.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <shared_mutex>
#include <sstream>
#include <string>
#include <utility>

namespace {

constexpr const char* kPropertiesVariable = "ZEPDEC_PROPERTIES";

using Properties = std::map<std::string, std::string, std::less<>>;

// What a device's own settings would hold: here ZEPDEC_PROPERTIES, as KEY=VALUE words between
// blanks. Read once as the library loads, so that reading a property never allocates.
Properties from_environment()
{
    Properties table;
    const char* text = std::getenv(kPropertiesVariable);
    std::istringstream words(text != nullptr ? text : "");
    for (std::string word; words >> word;) {
        const size_t equals = word.find('=');
        // The first '=' splits the word, so a value may itself contain '='. An empty key is
        // refused, and the value may have up to 91 characters, which leaves room for the
        // terminator.
        const bool fits = equals != std::string::npos && equals > 0 &&
                          word.size() - equals - 1 < size_t{PROPERTY_VALUE_MAX};
        if (fits) {
            // When a key occurs twice, the last word wins.
            table[word.substr(0, equals)] = word.substr(equals + 1);
        } else {
            std::fprintf(stderr, "%s: ignored '%s', which is no KEY=VALUE of %d bytes at most\n",
                         kPropertiesVariable, word.c_str(), PROPERTY_VALUE_MAX - 1);
        }
    }
    return table;
}

std::shared_mutex properties_mutex;
Properties properties = from_environment();

}  // namespace

// The buffer behind `value` must hold PROPERTY_VALUE_MAX bytes. A longer fallback is cut to 91
// characters.
int property_get(const char* key, char* value, const char* fallback)
{
    const std::shared_lock lock(properties_mutex);
    std::string_view text = fallback != nullptr ? fallback : "";
    // The map's transparent comparator accepts a string_view, so no temporary string is built.
    const auto found = properties.find(std::string_view(key));
    // The view points into the map's own string, so the copy below has to happen while the lock is
    // held.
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
    // Base 0 lets the prefix decide: "0x10" gives 16, "010" gives 8.
    const long long number = std::strtoll(text, &end, 0);
    // Trailing text as in "12ab" yields the fallback. So does a number too large for strtoll,
    // since the limit it returns lies outside int32_t.
    return *end == '\0' && std::in_range<int32_t>(number) ? static_cast<int32_t>(number) : fallback;
}

int property_set(const char* key, const char* value)
{
    if (std::strlen(value) >= PROPERTY_VALUE_MAX) return -1;
    const std::lock_guard lock(properties_mutex);
    properties[key] = value;
    return 0;
}
