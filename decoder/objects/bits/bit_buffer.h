// Bit fields of a payload whose length is given in bits, most significant bit first.
//
// A read comes in three forms: `read` fills up with zeros beyond the end, `safe_read` refuses to go
// there, and `fast_read` trusts its caller. Fields are right-aligned; the plain forms take up to 32
// bits and the long forms up to 64.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>

#include "common/bit_io.h"

namespace omc {

inline constexpr uint32_t kBitbufDone = 0;
inline constexpr uint32_t kBitbufRefused = 1;  // and nothing has changed

struct tqs_bitbuf {
    const uint8_t* base = nullptr;
    uint8_t* writable_base = nullptr;  // null over constant bytes, where writes are refused
    uint64_t bit_count = 0;
    uint64_t position = 0;  // may lie beyond the end
};

const std::array<uint32_t, 3>& zep_omc_int_tqs_bitbuf_get_version();

inline void zep_omc_int_tqs_bitbuf_init(tqs_bitbuf& bits, const uint8_t* data, uint64_t bit_count)
{
    bits = {data, nullptr, bit_count, 0};
}

inline void zep_omc_int_tqs_bitbuf_init(tqs_bitbuf& bits, uint8_t* data, uint64_t bit_count)
{
    bits = {data, data, bit_count, 0};
}

inline uint64_t zep_omc_int_tqs_bitbuf_get_abs_pos(const tqs_bitbuf& bits)
{
    return bits.position;
}

// Negative after an unguarded move beyond the end.
inline int64_t zep_omc_int_tqs_bitbuf_get_bits_left(const tqs_bitbuf& bits)
{
    return static_cast<int64_t>(bits.bit_count - bits.position);
}

// Bits up to the next byte boundary.
inline uint32_t zep_omc_int_tqs_bitbuf_get_alignment_bits(const tqs_bitbuf& bits)
{
    return static_cast<uint32_t>(-bits.position % 8);
}

// Unguarded.
inline void zep_omc_int_skip_bits_forward(tqs_bitbuf& bits, int64_t count)
{
    bits.position += count;
}

// These three refuse to leave the buffer. A negative count moves back.
uint32_t zep_omc_int_tqs_bitbuf_skip(tqs_bitbuf& bits, int64_t count);
uint32_t zep_omc_int_tqs_bitbuf_set_abs_pos(tqs_bitbuf& bits, uint64_t position);
uint32_t zep_omc_int_tqs_bitbuf_align(tqs_bitbuf& bits);

inline uint32_t zep_omc_int_tqs_bitbuf_peek(const tqs_bitbuf& bits, uint32_t count)
{
    const uint32_t field =
        zep::peek_bits({bits.base, (bits.bit_count + 7) / 8}, bits.position, count);
    // The last byte may hold bits that are not the buffer's.
    const int64_t missing =
        std::clamp<int64_t>(count - zep_omc_int_tqs_bitbuf_get_bits_left(bits), 0, count);
    return static_cast<uint32_t>(uint64_t{field} >> missing << missing);
}

inline uint32_t zep_omc_int_tqs_bitbuf_read(tqs_bitbuf& bits, uint32_t count)
{
    const uint32_t field = zep_omc_int_tqs_bitbuf_peek(bits, count);
    bits.position += count;
    return field;
}

uint64_t zep_omc_int_tqs_bitbuf_peek_long(const tqs_bitbuf& bits, uint32_t count);
uint64_t zep_omc_int_tqs_bitbuf_read_long(tqs_bitbuf& bits, uint32_t count);

uint32_t zep_omc_int_tqs_bitbuf_fast_peek(const tqs_bitbuf& bits, uint32_t count);
uint32_t zep_omc_int_tqs_bitbuf_fast_read(tqs_bitbuf& bits, uint32_t count);
uint64_t zep_omc_int_tqs_bitbuf_fast_peek_long(const tqs_bitbuf& bits, uint32_t count);
uint64_t zep_omc_int_tqs_bitbuf_fast_read_long(tqs_bitbuf& bits, uint32_t count);

uint32_t zep_omc_int_tqs_bitbuf_safe_peek(const tqs_bitbuf& bits, uint32_t count, uint32_t& field);
uint32_t zep_omc_int_tqs_bitbuf_safe_read(tqs_bitbuf& bits, uint32_t count, uint32_t& field);
uint32_t zep_omc_int_tqs_bitbuf_safe_peek_long(const tqs_bitbuf& bits, uint32_t count,
                                               uint64_t& field);
uint32_t zep_omc_int_tqs_bitbuf_safe_read_long(tqs_bitbuf& bits, uint32_t count, uint64_t& field);

// Stores the low `count` bits of `value`; the bits around the field stay as they are.
uint32_t zep_omc_int_tqs_bitbuf_write(tqs_bitbuf& bits, uint32_t value, uint32_t count);
uint32_t zep_omc_int_tqs_bitbuf_write_long(tqs_bitbuf& bits, uint64_t value, uint32_t count);

}  // namespace omc
