// A growing string of bits for writing test streams; it shares nothing with the product's readers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace test {

struct BitRange {
    size_t first;
    size_t end;
};

class BitString {
public:
    // Appends the low `count` bits of `value`, most significant first.
    BitString& put(uint64_t value, size_t count)
    {
        bytes_.resize((size_ + count + 7) / 8);
        size_ += count;
        return set(size_ - count, value, count);
    }

    // Appends one bit and returns it, for `if (bits.flag(present)) ...`.
    bool flag(bool value)
    {
        put(value, 1);
        return value;
    }

    BitString& append(std::span<const uint8_t> bytes)
    {
        for (const uint8_t byte : bytes) put(byte, 8);
        return *this;
    }

    BitString& append(const BitString& other)
    {
        for (size_t i = 0; i < other.size(); ++i) put(other[i], 1);
        return *this;
    }

    // Overwrites bits that are already there.
    BitString& set(size_t position, uint64_t value, size_t count)
    {
        for (; count-- > 0; ++position) {
            const bool bit = count < 64 && (value >> count & 1) != 0;
            const int mask = 0x80 >> position % 8;
            uint8_t& byte = bytes_[position / 8];
            byte = static_cast<uint8_t>(bit ? byte | mask : byte & ~mask);
        }
        return *this;
    }

    BitString& pad_to_byte() { return put(0, -size_ % 8); }

    // Notes the range from `first` to the present end.
    void mark_since(size_t first) { marks_.push_back({first, size_}); }
    const std::vector<BitRange>& marks() const { return marks_; }

    bool operator[](size_t position) const
    {
        return (bytes_[position / 8] << position % 8 & 0x80) != 0;
    }
    size_t size() const { return size_; }
    // The last byte is filled up with zeros.
    const std::vector<uint8_t>& bytes() const { return bytes_; }

private:
    std::vector<uint8_t> bytes_;
    size_t size_ = 0;
    std::vector<BitRange> marks_;
};

}  // namespace test
