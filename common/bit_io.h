// Reading and writing bit fields of a byte string, most significant bit first.
#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

namespace zep {

// The `count` (0..32) bits from bit `position` on. Bits beyond the bytes read as zero.
inline uint32_t peek_bits(std::span<const uint8_t> bytes, size_t position, unsigned count)
{
    static_assert(std::endian::native == std::endian::little);
    const size_t first = position / 8;
    uint64_t window = 0;
    if (first + sizeof window <= bytes.size()) {
        std::memcpy(&window, &bytes[first], sizeof window);
    } else if (first < bytes.size()) {
        std::memcpy(&window, &bytes[first], bytes.size() - first);
    }
    return static_cast<uint32_t>(__builtin_bswap64(window) << position % 8 >> 32 >> (32 - count));
}

// Replaces the `count` (0..32) bits from bit `position` on with the low bits of `value`. Bits
// beyond the bytes are dropped.
inline void poke_bits(std::span<uint8_t> bytes, size_t position, unsigned count, uint32_t value)
{
    while (count > 0 && position / 8 < bytes.size()) {
        const auto room = static_cast<unsigned>(8 - position % 8);
        const unsigned width = std::min(count, room);
        const unsigned mask = ((1u << width) - 1) << (room - width);
        uint8_t& byte = bytes[position / 8];
        count -= width;
        byte = static_cast<uint8_t>((byte & ~mask) | (value >> count << (room - width) & mask));
        position += width;
    }
}

// A position in a byte string. It may move beyond the end, where it touches no memory, so a
// parser can run a whole syntax element and ask overrun() once.
template <class Byte>
class BitCursor {
public:
    constexpr BitCursor() = default;
    constexpr explicit BitCursor(std::span<Byte> bytes) : bytes_(bytes) {}

    std::span<Byte> bytes() const { return bytes_; }
    size_t size() const { return bytes_.size() * 8; }
    size_t position() const { return position_; }
    size_t remaining() const { return size() - std::min(position_, size()); }
    bool overrun() const { return position_ > size(); }

    void seek(size_t position) { position_ = position; }
    void skip(size_t count) { position_ += count; }

    uint32_t peek(unsigned count) const { return peek_bits(bytes_, position_, count); }

    uint32_t read(unsigned count)
    {
        const uint32_t value = peek(count);
        skip(count);
        return value;
    }

    bool flag() { return read(1) != 0; }

    void write(uint32_t value, unsigned count)
    {
        poke_bits(bytes_, position_, count, value);
        skip(count);
    }

private:
    std::span<Byte> bytes_;
    size_t position_ = 0;
};

using BitReader = BitCursor<const uint8_t>;
// Over no bytes at all, a writer only counts.
using BitWriter = BitCursor<uint8_t>;

}  // namespace zep
