// The kinds of field that an OAMD payload is made of, written or only counted.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <span>

#include "decoder/objects/bits/bit_buffer.h"
#include "decoder/objects/oamd/syntax.h"

namespace omc {

inline constexpr uint32_t kMaxVariableGroups = 4;
using VariableGroups = std::array<uint32_t, kMaxVariableGroups>;

// Splits a variable-length value into its groups, most significant first, each with its
// continuation bit. Fails when it takes more than `max_groups`; a negative value has no groups.
uint32_t zep_omc_int_oamdi_calc_variable_bits_max(int64_t value, uint32_t group_bits,
                                                  uint32_t max_groups, VariableGroups& groups,
                                                  VariableGroups& continues);

namespace oamd {

template <class Table>
std::optional<uint32_t> code_of(const Table& table, int64_t value)
{
    const auto found = std::ranges::find(table, value);
    if (found == table.end()) return std::nullopt;
    return static_cast<uint32_t>(found - table.begin());
}

// A value that its field cannot hold, or a full buffer, is a failure that sticks.
class FieldWriter {
public:
    // Only counts.
    FieldWriter() = default;
    explicit FieldWriter(std::span<uint8_t> buffer);

    void put(int64_t value, uint32_t count);
    void put(int64_t value, ExtendedField field);
    void put_variable(int64_t value, uint32_t group_bits, uint32_t max_groups);

    // The index of `value` in `table`.
    template <class Table>
    void put_code(const Table& table, int64_t value, uint32_t count)
    {
        const std::optional<uint32_t> code = code_of(table, value);
        if (require(code.has_value())) put(*code, count);
    }

    // Returns what it wrote, for `if (out.flag(present)) ...`.
    bool flag(bool value)
    {
        put(value, 1);
        return value;
    }

    // Zeros up to a whole number of bytes after bit `start`.
    void pad_from(uint64_t start) { put(0, static_cast<uint32_t>((start - bit_count_) % 8)); }

    // Returns whether all is well so far.
    bool require(bool condition) { return ok_ = ok_ && condition; }

    uint32_t result() const { return ok_ ? kOamdOk : kOamdFailed; }
    uint64_t bit_count() const { return bit_count_; }
    size_t byte_count() const { return (bit_count_ + 7) / 8; }

private:
    std::optional<tqs_bitbuf> bits_;
    uint64_t bit_count_ = 0;
    bool ok_ = true;
};

}  // namespace oamd
}  // namespace omc
