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

}  // namespace omc
