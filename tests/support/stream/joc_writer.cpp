/*
 * Serialises a JOC frame into bytes: a header, then the description of every object, then all
 * their matrices. The weights go out as Huffman-coded differences, with the code words derived
 * from the decoder's trees by walking them once and turning each leaf into a string of bits. Small
 * helpers turn gains into quantised values and build a simple one-channel object. The shape sent
 * for an object comes from its first data point, so a second point must match it in bands and
 * sparseness.
 */
#include "tests/support/stream/joc_writer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "decoder/objects/joc/coefficient_trees.h"
#include "tests/support/bit_string.h"

namespace test {
namespace {

// The word of each value, in the characters '0' and '1'.
using CodeBook = std::vector<std::string>;

void collect_words(omc::HuffmanTree tree, int node, const std::string& prefix, CodeBook& book)
{
    for (const int bit : {0, 1}) {
        const int child = tree[node][bit];
        const std::string word = prefix + "01"[bit];
        // A positive child is the index of another node. A negative one is a leaf that holds value
        // -child - 1, so -1 is value 0 and -5 is value 4.
        if (child > 0) {
            collect_words(tree, child, word, book);
        } else {
            book.at(-child - 1) = word;
        }
    }
}

CodeBook book_of(omc::HuffmanTree tree)
{
    // A binary tree with n inner nodes has n + 1 leaves, hence one word more than the tree has
    // entries.
    CodeBook book(tree.size() + 1);
    collect_words(tree, 0, "", book);
    return book;
}

const CodeBook& value_book(bool sparse, bool fine)
{
    static const CodeBook kBooks[2][2] = {{book_of(omc::zep_omc_int_huff_tree_coarse_generic),
                                           book_of(omc::zep_omc_int_huff_tree_fine_generic)},
                                          {book_of(omc::zep_omc_int_huff_tree_coarse_coeff_sparse),
                                           book_of(omc::zep_omc_int_huff_tree_fine_coeff_sparse)}};
    return kBooks[sparse][fine];
}

CodeBook position_book(int downmix_config)
{
    if (downmix_config == 0 || downmix_config == 3) return {"0", "110", "101", "100", "111"};
    return {"0", "1000", "111", "110", "1001", "1010", "1011"};
}

void put_differences(BitString& bits, const CodeBook& book, int previous,
                     std::span<const int> values)
{
    // Differences wrap around the size of the book, so a fall is coded as a large rise. With five
    // positions, going from 3 to 1 gives (1 - 3 + 5) % 5 = 3, the word "100".
    const auto modulus = static_cast<int>(book.size());
    for (const int value : values) {
        for (const char bit : book.at((value - previous + modulus) % modulus))
            bits.flag(bit == '1');
        previous = value;
    }
}

void put_object_info(BitString& bits, const JocObject& object)
{
    if (!bits.flag(!object.points.empty())) return;
    constexpr std::array<size_t, 8> kBandCounts{1, 3, 5, 7, 9, 12, 15, 23};
    const JocMatrix& first = object.points.front();
    // The band count is sent as its index in the table: 9 bands give 4. Counts outside the table
    // have no code.
    bits.put(std::ranges::find(kBandCounts, first.values.at(0).size()) - kBandCounts.begin(), 3);
    bits.put(!first.positions.empty(), 1).put(object.fine, 1);
    bits.put(!object.steep_slots.empty(), 1).put(object.points.size() - 1, 1);
    for (const int slot : object.steep_slots) bits.put(slot, 5);
}

void put_matrix(BitString& bits, const JocMatrix& matrix, bool fine, int downmix_config)
{
    const bool sparse = !matrix.positions.empty();
    if (sparse) {
        bits.put(matrix.positions[0], 3);
        put_differences(bits, position_book(downmix_config), matrix.positions[0],
                        std::span(matrix.positions).subspan(1));
    }
    // Each row starts its differences from this value again: 48 or 96 for a full matrix and 50 or
    // 100 for a sparse one.
    const int start = (sparse ? 50 : 48) * (fine ? 2 : 1);
    for (const auto& row : matrix.values)
        put_differences(bits, value_book(sparse, fine), start, row);
}

}  // namespace

Bytes write_joc(const JocFrame& frame)
{
    BitString bits;
    bits.put(frame.downmix_config, 3)
        .put(frame.objects.size() - 1, 6)
        .put(frame.extension_config, 3);
    bits.put(frame.gain_word, 8).put(frame.sequence_counter, 10);
    // The descriptions of all objects come before the first matrix, so the two loops cannot be
    // merged.
    for (const JocObject& object : frame.objects) put_object_info(bits, object);
    for (const JocObject& object : frame.objects) {
        for (const JocMatrix& matrix : object.points) {
            put_matrix(bits, matrix, object.fine, frame.downmix_config);
        }
    }
    return bits.bytes();
}

int joc_value(double gain, bool fine)
{
    constexpr double kCoarseStep = 16 * 410 / 32768.0;
    const int resolution = fine ? 2 : 1;
    // Zero gain sits at 48, or 96 when fine. A gain of 1 is 4.995 coarse steps, rounded to 5, and
    // gives 53; fine, it gives 106.
    return 48 * resolution + static_cast<int>(std::lround(gain / kCoarseStep * resolution));
}

JocObject joc_copy_of(int channel, int downmix_channels)
{
    JocMatrix matrix;
    for (int i = 0; i < downmix_channels; ++i) matrix.values.push_back({joc_value(i == channel)});
    return {.points = {matrix}};
}

int joc_sequence_counter(size_t frame)
{
    // Frame 1023 gets 1023 and frame 1024 gets 1 again; 0 does not come back.
    return frame == 0 ? 0 : static_cast<int>((frame - 1) % 1023 + 1);
}

}  // namespace test
