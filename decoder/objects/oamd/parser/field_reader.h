// The kinds of field that an OAMD payload is made of, read with a failure that sticks.
#pragma once

#include <cstdint>

#include "common/field_reader.h"
#include "decoder/objects/bits/bit_buffer.h"
#include "decoder/objects/oamd/syntax.h"

namespace omc {

// Groups of `group_bits`, each followed by a continuation bit. Fails when the payload ends, which
// leaves `value` alone, or when group `max_groups` announces another.
uint32_t zep_omc_int_oamdi_read_variable_bits_max(tqs_bitbuf& bits, uint32_t group_bits,
                                                  uint32_t max_groups, uint32_t& value);

inline bool read_field(tqs_bitbuf& bits, unsigned count, uint32_t& field)
{
    return zep_omc_int_tqs_bitbuf_safe_read(bits, count, field) == kBitbufDone;
}

namespace oamd {

// A field beyond the end reads as 0, so a syntax element runs to its end and asks result() once.
class FieldReader
    : public zep::StickyFieldReader<tqs_bitbuf, uint32_t, zep::AfterFailure::read_on> {
public:
    using StickyFieldReader::read;
    using StickyFieldReader::StickyFieldReader;

    uint32_t read(ExtendedField field)
    {
        const uint32_t value = read(field.bits);
        return value == field.escape() ? value + read(field.extension_bits) : value;
    }

    uint32_t read_variable(uint32_t group_bits, uint32_t max_groups)
    {
        uint32_t value = 0;
        check(zep_omc_int_oamdi_read_variable_bits_max(bits(), group_bits, max_groups, value));
        return value;
    }

    void skip(int64_t count) { check(zep_omc_int_tqs_bitbuf_skip(bits(), count)); }
    void skip_bytes(uint32_t count) { skip(int64_t{count} * 8); }

    // Returns whether all is well so far.
    bool check(uint32_t result) { return require(result == kOamdOk); }

    uint32_t result() const { return ok() ? kOamdOk : kOamdFailed; }
    tqs_bitbuf& bits() const { return source(); }

private:
    static_assert(kBitbufDone == kOamdOk);
};

}  // namespace oamd
}  // namespace omc
