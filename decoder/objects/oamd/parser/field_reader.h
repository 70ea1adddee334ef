// The kinds of field that an OAMD payload is made of, read with a failure that sticks.
#pragma once

#include <cstdint>

#include "decoder/objects/bits/bit_buffer.h"
#include "decoder/objects/oamd/syntax.h"

namespace omc {

// Groups of `group_bits`, each followed by a continuation bit. Fails when the payload ends, which
// leaves `value` alone, or when group `max_groups` announces another.
uint32_t zep_omc_int_oamdi_read_variable_bits_max(tqs_bitbuf& bits, uint32_t group_bits,
                                                  uint32_t max_groups, uint32_t& value);

namespace oamd {

// A field beyond the end reads as 0, so a syntax element runs to its end and asks result() once.
class FieldReader {
public:
    explicit FieldReader(tqs_bitbuf& bits) : bits_(bits) {}

    template <class Field = uint32_t>
    Field read(uint32_t count)
    {
        uint32_t field = 0;
        check(zep_omc_int_tqs_bitbuf_safe_read(bits_, count, field));
        return static_cast<Field>(field);
    }

    bool flag() { return read(1) != 0; }

    uint32_t read(ExtendedField field)
    {
        const uint32_t value = read(field.bits);
        return value == field.escape() ? value + read(field.extension_bits) : value;
    }

    uint32_t read_variable(uint32_t group_bits, uint32_t max_groups)
    {
        uint32_t value = 0;
        check(zep_omc_int_oamdi_read_variable_bits_max(bits_, group_bits, max_groups, value));
        return value;
    }

    void skip(int64_t count) { check(zep_omc_int_tqs_bitbuf_skip(bits_, count)); }
    void skip_bytes(uint32_t count) { skip(int64_t{count} * 8); }

    // Both return whether all is well so far.
    bool require(bool condition) { return ok_ = ok_ && condition; }
    bool check(uint32_t result) { return require(result == kOamdOk); }

    bool ok() const { return ok_; }
    uint32_t result() const { return ok_ ? kOamdOk : kOamdFailed; }
    tqs_bitbuf& bits() { return bits_; }

private:
    static_assert(kBitbufDone == kOamdOk);

    tqs_bitbuf& bits_;
    bool ok_ = true;
};

}  // namespace oamd
}  // namespace omc
