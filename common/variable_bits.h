// The variable-length field of the metadata containers: groups of a fixed width, most significant
// first, each followed by a flag that announces another. A reader adds 1 to what it has before it
// shifts in another group, so that every value has exactly one code, the one of fewest groups.
#pragma once

#include <cstdint>

namespace zep {

// Reads one field from `in`, which has read(bits) and flag(). Returns false, with the value as
// far as it got, when group `max_groups` announces another; no further bit is read then.
template <class Value, class Reader>
bool read_variable_bits(Reader& in, unsigned group_bits, unsigned max_groups, Value& value)
{
    value = static_cast<Value>(in.read(group_bits));
    for (unsigned groups = 1; in.flag(); ++groups) {
        value = static_cast<Value>((value + 1) << group_bits);
        if (groups >= max_groups) return false;
        value = static_cast<Value>(value + in.read(group_bits));
    }
    return true;
}

// Calls put(group, announces_another) for each group of `value`, most significant first.
template <class Put>
constexpr void write_variable_bits(uint64_t value, unsigned group_bits, Put& put,
                                   bool announces_another = false)
{
    const uint64_t leading = value >> group_bits;
    if (leading != 0) write_variable_bits(leading - 1, group_bits, put, true);
    put(value - (leading << group_bits), announces_another);
}

// How many groups `value` takes.
constexpr unsigned variable_bits_groups(uint64_t value, unsigned group_bits)
{
    unsigned groups = 1;
    for (; value >> group_bits != 0; value = (value >> group_bits) - 1) ++groups;
    return groups;
}

}  // namespace zep
