// Reading and writing the bit fields of a frame that is held as 16-bit words: two stream bytes per
// word, the earlier one in the upper half, most significant bit first.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <span>

#include "common/const_math.h"
#include "decoder/core/frame/format.h"

namespace omc {

// Entry n has its top n bits set.
inline constexpr auto zep_omc_int_gbl_msktab =
    zep::ct::table<uint16_t, kWordBits + 1>([](int bits) { return 0xFFFF0000u >> bits; });

// A read position. It may leave the words in either direction: bits outside read as zero, so a
// parser runs a whole syntax element and asks overrun() once. Copy it to look ahead.
struct bs_cursor {
    const uint16_t* words = nullptr;
    int size = 0;      // in words
    int position = 0;  // in bits from the first word

    // The next 16 bits.
    uint32_t peek_word() const
    {
        const int index = position >> 4;
        if (uint64_t{static_cast<uint32_t>(index)} + 1 < static_cast<uint32_t>(size)) [[likely]] {
            return peek_inside();
        }
        const uint32_t pair = word_at(index) << kWordBits | word_at(index + 1);
        return pair << (position & 15) >> kWordBits;
    }

    // Whether the next `bits` lie inside the words, so that peek_inside() may stand in for
    // peek_word() until the cursor has moved past them.
    bool holds(int bits) const
    {
        return position >= 0 && int64_t{position} + bits + kWordBits < int64_t{size} * kWordBits;
    }

    uint32_t peek_inside() const
    {
        static_assert(std::endian::native == std::endian::little);
        uint32_t pair;
        std::memcpy(&pair, words + (position >> 4), sizeof pair);
        return std::rotl(pair, kWordBits) << (position & 15) >> kWordBits;
    }

    // 0..16 bits.
    int read(int bits)
    {
        const auto value = static_cast<int>(peek_word() >> (kWordBits - bits));
        position += bits;
        return value;
    }

    // A two's-complement field of 1..16 bits as a Q15 fraction.
    int16_t read_fraction(int bits)
    {
        return static_cast<int16_t>(read(bits) << (kWordBits - bits));
    }

    bool flag() { return read(1) != 0; }

    // A presence flag, followed by a field of `bits` when it is set.
    bool read_optional(int bits, int& field)
    {
        const bool present = flag();
        if (present) field = read(bits);
        return present;
    }

    bool overrun() const { return position > size * kWordBits; }

    uint32_t word_at(int index) const { return index >= 0 && index < size ? words[index] : 0u; }
};

// A write position. Each field goes straight to memory and leaves the bits around it as they are.
// Bits beyond the words are dropped, so over no words at all it only counts.
struct bs_writer {
    uint16_t* words = nullptr;
    int size = 0;      // in words
    int position = 0;  // in bits from the first word

    // The low 0..16 bits of `value`.
    void write(int value, int bits)
    {
        const int index = position >> 4;
        const uint32_t mask =
            uint32_t{zep_omc_int_gbl_msktab[bits]} << kWordBits >> (position & 15);
        const auto field =
            static_cast<uint32_t>(static_cast<uint64_t>(value) << (32 - bits - (position & 15)));
        merge(index, field >> kWordBits, mask >> kWordBits);
        merge(index + 1, field, mask & 0xFFFF);
        position += bits;
    }

    // Returns the flag, for `if (out.flag(present)) ...`.
    bool flag(bool value)
    {
        write(value, 1);
        return value;
    }

    void merge(int index, uint32_t field, uint32_t mask) const
    {
        if (mask == 0 || index < 0 || index >= size) return;
        words[index] = static_cast<uint16_t>((words[index] & ~mask) | (field & mask));
    }
};

inline void zep_omc_int_bsod_init(std::span<const uint16_t> words, int position, bs_cursor& cursor)
{
    cursor = {words.data(), static_cast<int>(words.size()), position};
}

inline void zep_omc_int_bsod_skip(bs_cursor& cursor, int bits)
{
    cursor.position += bits;
}

inline void zep_omc_int_bsod_rewind(bs_cursor& cursor, int bits)
{
    cursor.position -= bits;
}

// The bits before the cursor, an initial position included; 0 for a cursor without words.
inline int zep_omc_int_bsod_getunpbits(const bs_cursor& cursor)
{
    return cursor.words != nullptr ? cursor.position : 0;
}

inline void zep_omc_int_bsoe_init(std::span<uint16_t> words, int position, bs_writer& writer)
{
    writer = {words.data(), static_cast<int>(words.size()), position};
}

void zep_omc_int_bso_copy(int bits, bs_cursor& from, bs_writer& to);

// Bits of a frame, counted from its first; both ends belong to the span.
struct BitSpan {
    int first = 0;
    int last = 0;
};

}  // namespace omc
