// Stand-in for the configuration library's set of post-processor parameters.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>
#include <vector>

namespace korva {

// A parameter code is the integer whose little-endian bytes are its three or four letters.
using nuvParamCodes = int;

constexpr nuvParamCodes nuvParamCode(std::string_view letters)
{
    unsigned code = 0;
    for (size_t i = 0; i < letters.size() && i < sizeof code; ++i) {
        code |= unsigned{static_cast<unsigned char>(letters[i])} << (8 * i);
    }
    return static_cast<nuvParamCodes>(code);
}

// Lists of values by code, in ascending order of the code as an integer. Not thread-safe; `set`
// invalidates what the other functions have returned.
class NuvParamCache {
public:
    class Values {
    public:
        Values(const int* values, int count);

        int count() const { return static_cast<int>(mData.size()); }
        const int* data() const { return mData.data(); }
        std::span<const int> span() const { return mData; }

        // Copies at most `capacity` values and returns how many.
        int get(int* out, int capacity) const;

    private:
        std::vector<int> mData;
    };

    struct Cache {
        Values values;
    };

    struct Entry {
        nuvParamCodes code;
        Cache cache;
    };

    // Null when the code is not there.
    const Cache* get(int code) const;
    // Stores a copy, in place of an earlier list of that code.
    void set(int code, const int* values, int count);

    size_t size() const { return mEntries.size(); }
    const Entry& operator[](size_t index) const { return mEntries[index]; }
    auto begin() const { return mEntries.begin(); }
    auto end() const { return mEntries.end(); }

private:
    std::vector<Entry> mEntries;
};

}  // namespace korva
