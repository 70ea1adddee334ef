// The Huffman codes of the JOC payload.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "decoder/objects/bits/bit_buffer.h"

namespace omc {

// The children for bit 0 and bit 1. A positive child is the index of a node, any other is the leaf
// of the value -child - 1. Node 0 is the root.
using HuffmanNode = std::array<int32_t, 2>;
using HuffmanTree = std::span<const HuffmanNode>;

enum class CodebookKind : uint32_t { position, generic, sparse };

// `downmix_channels` chooses among the position trees and `fine` among the others. An unknown kind
// gives an empty tree.
HuffmanTree zep_omc_int_get_huff_tree(CodebookKind kind, uint32_t downmix_channels, bool fine);

inline constexpr uint32_t kLongestHuffmanCode = 32;

// Returns kBitbufDone, or kBitbufRefused when the bits end inside the code.
inline uint32_t zep_omc_int_huff_read(tqs_bitbuf& bits, HuffmanTree tree, uint32_t& value)
{
    const uint32_t window = zep_omc_int_tqs_bitbuf_peek(bits, kLongestHuffmanCode);
    uint32_t length = 0;
    int32_t node = 0;
    do {
        node = tree[static_cast<size_t>(node)][window >> (kLongestHuffmanCode - ++length) & 1];
    } while (node > 0);
    if (length > zep_omc_int_tqs_bitbuf_get_bits_left(bits)) return kBitbufRefused;
    zep_omc_int_skip_bits_forward(bits, length);
    value = static_cast<uint32_t>(-node - 1);
    return kBitbufDone;
}

// Reads a word into each of `values`. Returns false when the bits end inside one, with the bits
// before that word read.
inline bool zep_omc_int_huff_read_all(tqs_bitbuf& bits, HuffmanTree tree,
                                      std::span<uint32_t> values)
{
    // Words are mostly a few bits long, so one look at the buffer serves several of them.
    constexpr uint32_t kWindowBits = 56;
    size_t next = 0;
    while (next < values.size()) {
        const uint64_t window = zep_omc_int_tqs_bitbuf_peek_long(bits, kWindowBits)
                                << (64 - kWindowBits);
        const int64_t left = zep_omc_int_tqs_bitbuf_get_bits_left(bits);
        uint32_t used = 0;
        for (; next < values.size() && used + kLongestHuffmanCode <= kWindowBits; ++next) {
            uint32_t length = used;
            int32_t node = 0;
            do {
                node = tree[static_cast<size_t>(node)][window >> (63 - length++) & 1];
            } while (node > 0);
            if (length > left) {
                zep_omc_int_skip_bits_forward(bits, used);
                return false;
            }
            used = length;
            values[next] = static_cast<uint32_t>(-node - 1);
        }
        zep_omc_int_skip_bits_forward(bits, used);
    }
    return true;
}

}  // namespace omc
