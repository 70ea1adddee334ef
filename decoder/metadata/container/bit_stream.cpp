/*
 * Reads and writes fields of up to 64 bits in a stream of bounded length. Each field is checked
 * against the remaining bits before the cursor moves, so a refused call leaves the stream where it
 * was. The field reader builds byte runs and variable-length values on top of these calls.
 */
#include "decoder/metadata/container/bit_stream.h"

#include <algorithm>
#include <climits>

#include "common/variable_bits.h"

namespace omc {
namespace {

constexpr unsigned kMaxFieldBits = 64;
constexpr unsigned kCursorFieldBits = 32;

PymResult check_field(const pym_brw& stream, unsigned count)
{
    if (count > kMaxFieldBits) return PymResult::bad_argument;
    return count > stream.remaining() ? PymResult::no_room : PymResult::ok;
}

}  // namespace

PymResult zep_omc_int_pym_brw_init(pym_brw& stream, uint8_t* buffer, uint64_t size_in_bits)
{
    if (!buffer && size_in_bits != 0) return PymResult::bad_argument;
    // Rounds up without adding 7 first, which could wrap for huge sizes: 13 bits need 2 bytes.
    const uint64_t bytes = size_in_bits / 8 + (size_in_bits % 8 != 0);
    stream = {zep::BitWriter({buffer, bytes}), size_in_bits};
    return PymResult::ok;
}

PymResult zep_omc_int_pym_brw_peek(const pym_brw& stream, unsigned count, uint64_t& value)
{
    // The read advances only this copy.
    pym_brw ahead = stream;
    return zep_omc_int_pym_brw_read(ahead, count, value);
}

PymResult zep_omc_int_pym_brw_read(pym_brw& stream, unsigned count, uint64_t& value)
{
    if (const auto result = check_field(stream, count); failed(result)) return result;
    // The cursor is given at most 32 bits at a time. A 40-bit field is read as its top 8 bits and
    // then the low 32; a 20-bit field has no high part.
    const unsigned low_bits = std::min(count, kCursorFieldBits);
    const uint64_t high = count > low_bits ? stream.cursor.read(count - low_bits) : 0;
    value = high << low_bits | stream.cursor.read(low_bits);
    return PymResult::ok;
}

PymResult zep_omc_int_pym_brw_write(pym_brw& stream, uint64_t value, unsigned count)
{
    if (const auto result = check_field(stream, count); failed(result)) return result;
    // Returns before the clearing below, so an empty write changes nothing in the buffer.
    if (count == 0) return PymResult::ok;
    const unsigned low_bits = std::min(count, kCursorFieldBits);
    stream.cursor.write(static_cast<uint32_t>(value >> kCursorFieldBits), count - low_bits);
    stream.cursor.write(static_cast<uint32_t>(value), low_bits);
    // Zeroes the rest of the last byte touched. After 13 bits from the start, bits 13 to 15 are
    // cleared, so fields have to be written in ascending order.
    zep::poke_bits(stream.cursor.bytes(), stream.position(), stream.bits_to_byte_boundary(), 0);
    return PymResult::ok;
}

PymResult zep_omc_int_pym_brw_skip(pym_brw& stream, uint64_t count)
{
    if (count > stream.remaining()) return PymResult::no_room;
    // Only whole bytes can be skipped, though the position itself need not be on a byte boundary.
    if (count % 8 != 0) return PymResult::bad_argument;
    stream.cursor.skip(count);
    return PymResult::ok;
}

pym_brw open_bit_stream(std::span<uint8_t> bytes)
{
    return {zep::BitWriter(bytes), bytes.size() * 8};
}

pym_brw open_bit_reader(std::span<const uint8_t> bytes)
{
    // The stream type holds writable bytes, so the cast is needed, but a stream opened here must
    // only be read.
    return open_bit_stream({const_cast<uint8_t*>(bytes.data()), bytes.size()});
}

void FieldReader::read_bytes(std::span<uint8_t> bytes)
{
    // Keeps the position before the skip, which both checks the length and advances the reader. On
    // failure the output is untouched.
    zep::BitWriter source = this->source().cursor;
    skip_bytes(bytes.size());
    if (!ok()) return;
    for (uint8_t& byte : bytes) byte = static_cast<uint8_t>(source.read(8));
}

void FieldReader::skip_bytes(uint64_t count)
{
    // Compared in bytes, because a hostile count wraps when it is turned into bits.
    if (require(count <= source().remaining() / 8)) zep_omc_int_pym_brw_skip(source(), count * 8);
}

uint64_t FieldReader::variable_bits(unsigned group_bits)
{
    // As many groups as a 64-bit value has room for; with no bits a group counts only its flag.
    const unsigned max_groups =
        group_bits == 0 ? UINT_MAX : (kMaxFieldBits + group_bits - 1) / group_bits;
    uint64_t value = 0;
    require(zep::read_variable_bits(*this, group_bits, max_groups, value));
    return value;
}

}  // namespace omc
