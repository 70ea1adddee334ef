// The bounded bit reader and writer of the metadata framework. An access that does not fit fails
// and changes nothing.
#pragma once

#include <cstdint>
#include <span>

#include "common/bit_io.h"
#include "common/field_reader.h"
#include "decoder/metadata/container/result.h"

namespace omc {

// A copy is a saved position.
struct pym_brw {
    zep::BitWriter cursor;
    uint64_t size = 0;  // bits; may end inside the last byte

    uint64_t position() const { return cursor.position(); }
    uint64_t remaining() const { return size - position(); }
    unsigned bits_to_byte_boundary() const { return static_cast<unsigned>(-position() % 8); }
    uint64_t bytes_begun() const { return (position() + 7) / 8; }
};

PymResult zep_omc_int_pym_brw_init(pym_brw& stream, uint8_t* buffer, uint64_t size_in_bits);

// `count` is 0..64.
PymResult zep_omc_int_pym_brw_peek(const pym_brw& stream, unsigned count, uint64_t& value);
PymResult zep_omc_int_pym_brw_read(pym_brw& stream, unsigned count, uint64_t& value);
// Also clears what is left of the byte in which the field ends.
PymResult zep_omc_int_pym_brw_write(pym_brw& stream, uint64_t value, unsigned count);

// `count` is a multiple of 8.
PymResult zep_omc_int_pym_brw_skip(pym_brw& stream, uint64_t count);

pym_brw open_bit_stream(std::span<uint8_t> bytes);
// The result must not be written to.
pym_brw open_bit_reader(std::span<const uint8_t> bytes);

inline bool read_field(pym_brw& stream, unsigned count, uint64_t& value)
{
    return !failed(zep_omc_int_pym_brw_read(stream, count, value));
}

// Once a field has failed, every further field is 0 and the stream stays where it is.
class FieldReader : public zep::StickyFieldReader<pym_brw, uint64_t, zep::AfterFailure::stop> {
public:
    using StickyFieldReader::StickyFieldReader;

    void read_bytes(std::span<uint8_t> bytes);
    void skip_bytes(uint64_t count);
    // variable_bits(): groups of `group_bits`, each followed by a flag that announces another.
    uint64_t variable_bits(unsigned group_bits);

    PymResult result() const { return ok() ? PymResult::ok : PymResult::read_error; }
};

}  // namespace omc
