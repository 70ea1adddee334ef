/*
 * Moves and copies a bit position over a byte buffer to peek, read and write fields of up to 64
 * bits. The long peek is built from two plain ones, and the reads are a peek followed by a step of
 * the position. The safe forms and the writes test the remaining length first, while the fast
 * forms lift the end of the buffer on a copy and then take the ordinary path.
 */
#include "decoder/objects/bits/bit_buffer.h"

namespace omc {
namespace {

constexpr uint32_t kPlainBits = 32;

// Signed on purpose: once the position is beyond the end the bits left are negative, so even a
// count of 0 is refused.
bool fits(const tqs_bitbuf& bits, int64_t count)
{
    return count <= zep_omc_int_tqs_bitbuf_get_bits_left(bits);
}

// Steps over a field that has just been peeked at.
template <class Field>
Field consumed(tqs_bitbuf& bits, uint32_t count, Field field)
{
    bits.position += count;
    return field;
}

template <class Field>
uint32_t safe_peek(const tqs_bitbuf& bits, uint32_t count, Field& field)
{
    // On refusal `field` keeps its old value.
    if (!fits(bits, count)) return kBitbufRefused;
    field = static_cast<Field>(zep_omc_int_tqs_bitbuf_peek_long(bits, count));
    return kBitbufDone;
}

template <class Field>
uint32_t safe_read(tqs_bitbuf& bits, uint32_t count, Field& field)
{
    if (safe_peek(bits, count, field) != kBitbufDone) return kBitbufRefused;
    // The peek has already been made, so only the position is left to move.
    return consumed(bits, count, kBitbufDone);
}

}  // namespace

const std::array<uint32_t, 3>& zep_omc_int_tqs_bitbuf_get_version()
{
    static constexpr std::array<uint32_t, 3> kVersion{2, 0, 6};
    return kVersion;
}

uint32_t zep_omc_int_tqs_bitbuf_skip(tqs_bitbuf& bits, int64_t count)
{
    const bool allowed =
        count >= 0 ? fits(bits, count) : -static_cast<uint64_t>(count) <= bits.position;
    if (!allowed) return kBitbufRefused;
    bits.position += count;
    return kBitbufDone;
}

uint32_t zep_omc_int_tqs_bitbuf_set_abs_pos(tqs_bitbuf& bits, uint64_t position)
{
    if (position > bits.bit_count) return kBitbufRefused;
    bits.position = position;
    return kBitbufDone;
}

uint32_t zep_omc_int_tqs_bitbuf_align(tqs_bitbuf& bits)
{
    // Refused when the buffer ends before the boundary: with 12 bits and position 9, 7 are needed
    // and 3 are left.
    return zep_omc_int_tqs_bitbuf_skip(bits, zep_omc_int_tqs_bitbuf_get_alignment_bits(bits));
}

uint64_t zep_omc_int_tqs_bitbuf_peek_long(const tqs_bitbuf& bits, uint32_t count)
{
    if (count <= kPlainBits) return zep_omc_int_tqs_bitbuf_peek(bits, count);
    // A copy moves past the high part, so the caller's position stays. For 40 bits, the first 8
    // become the high part and the next 32 the low one.
    tqs_bitbuf ahead = bits;
    const uint64_t high = zep_omc_int_tqs_bitbuf_read(ahead, count - kPlainBits);
    return high << kPlainBits | zep_omc_int_tqs_bitbuf_peek(ahead, kPlainBits);
}

uint64_t zep_omc_int_tqs_bitbuf_read_long(tqs_bitbuf& bits, uint32_t count)
{
    return consumed(bits, count, zep_omc_int_tqs_bitbuf_peek_long(bits, count));
}

uint64_t zep_omc_int_tqs_bitbuf_fast_peek_long(const tqs_bitbuf& bits, uint32_t count)
{
    tqs_bitbuf trusted = bits;
    // Raising the end keeps the peek from zeroing bits past it. With 12 bits, position 8 and count
    // 8, the end becomes 16, so the caller must know that the second byte is readable in full.
    trusted.bit_count = std::max(bits.bit_count, bits.position + count);
    return zep_omc_int_tqs_bitbuf_peek_long(trusted, count);
}

uint64_t zep_omc_int_tqs_bitbuf_fast_read_long(tqs_bitbuf& bits, uint32_t count)
{
    return consumed(bits, count, zep_omc_int_tqs_bitbuf_fast_peek_long(bits, count));
}

uint32_t zep_omc_int_tqs_bitbuf_fast_peek(const tqs_bitbuf& bits, uint32_t count)
{
    return static_cast<uint32_t>(zep_omc_int_tqs_bitbuf_fast_peek_long(bits, count));
}

uint32_t zep_omc_int_tqs_bitbuf_fast_read(tqs_bitbuf& bits, uint32_t count)
{
    return static_cast<uint32_t>(zep_omc_int_tqs_bitbuf_fast_read_long(bits, count));
}

uint32_t zep_omc_int_tqs_bitbuf_safe_peek(const tqs_bitbuf& bits, uint32_t count, uint32_t& field)
{
    return safe_peek(bits, count, field);
}

uint32_t zep_omc_int_tqs_bitbuf_safe_read(tqs_bitbuf& bits, uint32_t count, uint32_t& field)
{
    return safe_read(bits, count, field);
}

uint32_t zep_omc_int_tqs_bitbuf_safe_peek_long(const tqs_bitbuf& bits, uint32_t count,
                                               uint64_t& field)
{
    return safe_peek(bits, count, field);
}

uint32_t zep_omc_int_tqs_bitbuf_safe_read_long(tqs_bitbuf& bits, uint32_t count, uint64_t& field)
{
    return safe_read(bits, count, field);
}

uint32_t zep_omc_int_tqs_bitbuf_write(tqs_bitbuf& bits, uint32_t value, uint32_t count)
{
    if (!fits(bits, count)) return kBitbufRefused;
    // Comes before the null test, so an empty field succeeds over constant bytes too.
    if (count == 0) return kBitbufDone;
    if (bits.writable_base == nullptr) return kBitbufRefused;
    zep::poke_bits({bits.writable_base, (bits.bit_count + 7) / 8}, bits.position, count, value);
    return consumed(bits, count, kBitbufDone);
}

uint32_t zep_omc_int_tqs_bitbuf_write_long(tqs_bitbuf& bits, uint64_t value, uint32_t count)
{
    // The whole width is tested before the first part is stored, or a field that is too long would
    // be left half written. For 40 bits, 8 go first and then 32; up to 32 bits, the first write is
    // empty.
    if (!fits(bits, count)) return kBitbufRefused;
    const uint32_t low_count = std::min(count, kPlainBits);
    zep_omc_int_tqs_bitbuf_write(bits, static_cast<uint32_t>(value >> kPlainBits),
                                 count - low_count);
    return zep_omc_int_tqs_bitbuf_write(bits, static_cast<uint32_t>(value), low_count);
}

}  // namespace omc
