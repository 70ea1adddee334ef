// Frames spelt out bit by bit, for syntax that the stream writer does not produce.
#pragma once

#include <bitset>
#include <cstddef>
#include <string>
#include <string_view>

#include "tests/support/bit_string.h"
#include "tests/support/stream/stream_writer.h"

namespace test {

inline const std::string kSyncBits = "0000101101110111 ";

inline std::string field(unsigned value, size_t bits)
{
    return std::bitset<32>(value).to_string().substr(32 - bits) + ' ';
}

inline std::string repeated(const std::string& text, int count)
{
    return count == 0 ? "" : text + repeated(text, count - 1);
}

// Everything but '0' and '1' is ignored.
inline BitString parse_bits(std::string_view text)
{
    BitString bits;
    for (const char digit : text) {
        if (digit == '0' || digit == '1') bits.flag(digit == '1');
    }
    return bits;
}

// Cut or padded with zeros to `words`, with good CRCs.
inline Bytes frame_from_bits(std::string_view text, size_t words)
{
    Bytes bytes = parse_bits(text).bytes();
    bytes.resize(2 * words);
    renew_crcs(bytes);
    return bytes;
}

}  // namespace test
