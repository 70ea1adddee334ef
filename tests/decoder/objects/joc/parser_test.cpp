/*
 * Tests the JOC payload parser and its Huffman books, partly with bits written by hand and partly
 * with frames from write_joc. Parser owns the memory; parse() returns an event and leaves its
 * results in info, where matrix() looks up the weights of one object at one data point. weight()
 * and kBandEdges turn sent values into the weights expected in the 23 parameter bands. The last
 * test walks the code books bit by bit, which backs the words used in the hand-written payloads.
 */
#include "decoder/objects/joc/parser.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "decoder/objects/joc/huffman.h"
#include "tests/support/bit_string.h"
#include "tests/support/guarded_memory.h"
#include "tests/support/stream/joc_writer.h"

namespace omc {
namespace {

using test::BitString;
using test::Bytes;
using test::joc_copy_of;
using test::JocFrame;
using test::JocMatrix;
using test::JocObject;
using test::write_joc;

class Parser {
public:
    Parser() : static_(size(0), 0xFF, 1), scratch_(size(1), 0xFF, 1)
    {
        zep_omc_int_parser_open(handle, static_.data(), scratch_.data());
    }

    FrameEvent parse(Bytes bytes)
    {
        void* data = bytes.data();
        return zep_omc_int_parser_parse(*handle, {1, 1, TQS_DATA_BYTES, &data},
                                        static_cast<uint32_t>(bytes.size()), info);
    }

    const UpmixMatrix& matrix(size_t object, size_t point = 0) const
    {
        return (*info.matrices)[object][point];
    }

    joc_parser* handle = nullptr;
    joc_frame_info info;

private:
    // The query yields both sizes at once; 0 picks the static one and 1 the scratch one.
    static size_t size(int which)
    {
        size_t sizes[2];
        zep_omc_int_parser_query_mem(sizes[0], sizes[1]);
        return sizes[which];
    }

    test::GuardedMemory static_;
    test::GuardedMemory scratch_;
};

// 19680 is 48 * 410 and also 96 * 205, so the middle value, 48 coarse or 96 fine, means weight 0.
// A coarse 49 gives 410 / 32768, about 0.0125, and a fine step is half of that.
float weight(int value, bool fine = false)
{
    return static_cast<float>((fine ? 205 : 410) * value - 19680) / 32768;
}

// Five channels, one present object, gain word 0x85, counter 700.
BitString one_object_header()
{
    // In the 6-bit field, zero stands for one object. The header takes 31 bits, so what follows
    // does not start on a byte boundary.
    return BitString().put(0, 3).put(0, 6).put(0, 3).put(0x85, 8).put(700, 10).put(1, 1);
}

TEST(JocParser, ReadsHandWrittenGenericPayload)
{
    BitString bits = one_object_header();
    // The first field is an index into kBandEdges, whose row 7 has 23 bands.
    bits.put(7, 3).put(0, 2).put(0, 2);  // 23 bands, generic and coarse, one smooth data point
    // 0b11 is the word for 1, a step up from the band before. Each channel starts from the middle
    // value 48, so band 0 holds 49 and band 22 holds 71.
    for (int i = 0; i < 5 * 23; ++i) bits.put(0b11, 2);

    Parser parser;
    ASSERT_EQ(parser.parse(bits.bytes()), FrameEvent::parsed);
    EXPECT_EQ(parser.info.gain_word, 0x85u);
    EXPECT_EQ(parser.info.sequence_counter, 700u);
    for (int channel = 0; channel < 5; ++channel) {
        for (int band = 0; band < 23; ++band) {
            ASSERT_EQ(parser.matrix(0)[channel][band], weight(49 + band));
        }
    }
}

TEST(JocParser, ReadsHandWrittenSparsePayload)
{
    BitString bits = one_object_header();
    bits.put(1, 3).put(3, 2).put(2, 2).put(9, 5);  // 3 bands, sparse and fine, a jump at slot 9
    bits.put(3, 3).put(0b110, 3).put(0b101, 3);    // channels 3, 4 and (4 + 2) mod 5
    // Fine sparse values start from 100. The words mean 0, 1 and 191, and steps wrap at 192: (101
    // + 191) mod 192 = 100.
    bits.put(0b1, 1).put(0b001, 3).put(0b010, 3);  // values 100, 101, 100

    Parser parser;
    ASSERT_EQ(parser.parse(bits.bytes()), FrameEvent::parsed);
    UpmixMatrix expected{};
    for (int band = 0; band < 23; ++band) {
        expected[band < 3    ? 3
                 : band < 13 ? 4
                             : 1][band] = weight(band < 3 || band >= 13 ? 100 : 101, true);
    }
    EXPECT_EQ(parser.matrix(0), expected);
    EXPECT_TRUE(parser.info.data_points[0].steep);
    EXPECT_EQ(parser.info.data_points[0].slots[0], 9u);
}

// The first of the 23 parameter bands that each sent band covers.
const std::vector<std::vector<int>> kBandEdges{
    {0},
    {0, 3, 13},
    {0, 1, 3, 9, 17},
    {0, 1, 2, 4, 8, 13, 17},
    {0, 1, 2, 3, 5, 7, 9, 13, 17},
    {0, 1, 2, 3, 4, 6, 8, 11, 13, 15, 17, 20},
    {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 13, 15, 17, 20},
    {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22}};

JocMatrix random_matrix(test::Random& random, size_t bands, int channels, bool sparse, bool fine)
{
    // A sparse matrix has one row of values and one channel position per band. A generic one has a
    // row per channel and leaves positions empty, which is how expect_matrix tells them apart.
    JocMatrix matrix{.values{sparse ? 1u : static_cast<size_t>(channels), std::vector<int>(bands)}};
    for (auto& row : matrix.values) {
        for (int& value : row) value = random.between(0, fine ? 191 : 95);
    }
    while (sparse && matrix.positions.size() < bands) {
        matrix.positions.push_back(random.between(0, channels - 1));
    }
    return matrix;
}

void expect_matrix(const UpmixMatrix& actual, const JocMatrix& sent, const std::vector<int>& edges,
                   int channels, bool fine)
{
    for (int band = 0; band < 23; ++band) {
        // Finds the last edge that is not above band. With edges 0, 3 and 13, the upper bound for
        // band 5 is index 2, so sent band 1 applies.
        const auto index = std::ranges::upper_bound(edges, band) - edges.begin() - 1;
        for (int channel = 0; channel < channels; ++channel) {
            const bool sparse = !sent.positions.empty();
            const float expected = sparse && sent.positions[index] != channel
                                       ? 0
                                       : weight(sent.values[sparse ? 0 : channel][index], fine);
            ASSERT_EQ(actual[channel][band], expected) << edges.size() << " bands, band " << band;
        }
    }
}

TEST(JocParser, ReadsEveryCodingOfEveryDownmix)
{
    test::Random random(1);
    Parser parser;
    for (int round = 0; round < 20; ++round) {
        // The 20 rounds pair each of the five configurations with generic and sparse, coarse and
        // fine. Rounds 5 to 9 and 15 to 19 are sparse.
        const int config = round % 5;
        const int channels = config == 0 || config == 3 ? 5 : 7;
        const bool sparse = round / 5 % 2 == 1;
        const bool fine = round >= 10;
        // The empty first object is sent as absent, so object n uses row n - 1 of kBandEdges.
        JocFrame frame{.objects = {JocObject{}}, .downmix_config = config};
        for (const auto& edges : kBandEdges) {
            frame.objects.push_back({{random_matrix(random, edges.size(), channels, sparse, fine),
                                      random_matrix(random, edges.size(), channels, sparse, fine)},
                                     {},
                                     fine});
        }
        // One parser serves all rounds while the downmix changes between them, so a good event
        // need not be parsed; it can also be downmix_changed.
        ASSERT_TRUE(is_good(parser.parse(write_joc(frame))));
        EXPECT_FALSE(parser.info.present[0]);
        for (size_t object = 1; object < frame.objects.size(); ++object) {
            for (const size_t point : {0, 1}) {
                expect_matrix(parser.matrix(object, point), frame.objects[object].points[point],
                              kBandEdges[object - 1], channels, fine);
            }
        }
    }
}

TEST(JocParser, NamesEachFault)
{
    const auto resized = [](JocFrame frame, int more) {
        Bytes bytes = write_joc(frame);
        bytes.resize(bytes.size() + more);
        return bytes;
    };
    const auto steep = [](std::vector<int> slots) {
        return write_joc(
            {.objects = {{std::vector(slots.size(), joc_copy_of(0).points[0]), slots}}});
    };
    const JocFrame good{.objects = {joc_copy_of(0), joc_copy_of(1)}};
    // A spare byte is an error unless an extension is announced. Slots run from 0 to 23 and must
    // rise, so 10 twice fails. In the last row, position 5 lies outside channels 0 to 4.
    const std::pair<Bytes, FrameEvent> cases[] = {
        {resized(good, 0), FrameEvent::parsed},
        {resized(good, 1), FrameEvent::wrong_length},
        {resized({.objects = good.objects, .extension_config = 1}, 1), FrameEvent::parsed},
        {resized(good, -1), FrameEvent::cut_short},
        {{}, FrameEvent::wrong_length},
        {write_joc({.objects = good.objects, .downmix_config = 5}), FrameEvent::bad_downmix_config},
        {write_joc({.objects = std::vector<JocObject>(16)}), FrameEvent::too_many_objects},
        {steep({10, 23}), FrameEvent::parsed},
        {steep({10, 10}), FrameEvent::bad_position},
        {steep({24}), FrameEvent::bad_position},
        {write_joc({.objects = {{{JocMatrix{{{50}}, {5}}}}}}), FrameEvent::bad_position},
    };
    for (const auto& row : cases) {
        Parser parser;
        EXPECT_EQ(parser.parse(row.first), row.second) << "case " << &row - cases;
        // Holds after a failure too, even with 16 objects sent, so the count stays within bounds.
        EXPECT_LE(parser.info.object_count, 15u);
    }
}

TEST(JocParser, ReportsAnotherDownmixThanThatOfTheLastGoodFrame)
{
    const Bytes five = write_joc({.objects = {joc_copy_of(0)}});
    const Bytes seven = write_joc({.objects = {joc_copy_of(0, 7)}, .downmix_config = 1});
    Parser parser;
    EXPECT_EQ(parser.parse(seven), FrameEvent::parsed);
    EXPECT_EQ(parser.parse({five.begin(), five.end() - 1}), FrameEvent::cut_short);
    // The change is measured against seven, because the frame that was cut short did not count.
    // Had it been remembered, this one would be plainly parsed.
    EXPECT_EQ(parser.parse(five), FrameEvent::downmix_changed);
    EXPECT_EQ(parser.parse(five), FrameEvent::parsed);
    // A reset forgets the last downmix, so the return to seven is not a change.
    zep_omc_int_parser_reset(*parser.handle);
    EXPECT_EQ(parser.parse(seven), FrameEvent::parsed);
}

// Finds the words by trying ever longer ones on the reader.
void find_words(HuffmanTree tree, const BitString& word,
                std::multimap<uint32_t, std::string>& words)
{
    tqs_bitbuf bits;
    zep_omc_int_tqs_bitbuf_init(bits, word.bytes().data(), word.size());
    uint32_t value = 0;
    // A read that runs out of bits means the word is still a prefix, so both longer ones are
    // tried. The recursion ends only if each path through the tree reaches a value.
    if (zep_omc_int_huff_read(bits, tree, value) != kBitbufDone) {
        for (const int bit : {0, 1}) find_words(tree, BitString(word).put(bit, 1), words);
        return;
    }
    // The multimap keeps a second word for the same value, which the count in the test below would
    // then reveal.
    std::string& text = words.emplace(value, "")->second;
    for (size_t i = 0; i < bits.position; ++i) text += word[i] ? '1' : '0';
}

TEST(JocCodeBooks, HaveEveryValueOnceAndThePublishedWords)
{
    using enum CodebookKind;
    // last is the word of the highest value. Since steps wrap, that value acts as -1, for example
    // 95 in a book of 96.
    const struct {
        HuffmanTree tree;
        uint32_t values;
        size_t longest;
        const char *zero, *one, *last;
    } books[] = {
        {zep_omc_int_get_huff_tree(generic, 5, false), 96, 23, "0", "11", "100"},
        {zep_omc_int_get_huff_tree(generic, 5, true), 192, 24, "0", "100", "101"},
        {zep_omc_int_get_huff_tree(sparse, 5, false), 96, 16, "0", "100", "101"},
        {zep_omc_int_get_huff_tree(sparse, 5, true), 192, 18, "1", "001", "010"},
        {zep_omc_int_get_huff_tree(position, 5, false), 5, 3, "0", "110", "111"},
        {zep_omc_int_get_huff_tree(position, 7, false), 7, 4, "0", "1000", "1011"},
    };
    for (const auto& book : books) {
        std::multimap<uint32_t, std::string> words;
        find_words(book.tree, {}, words);
        // Together with one word for each value below, this leaves no room for values outside the
        // range.
        ASSERT_EQ(words.size(), book.values);
        size_t longest = 0;
        for (uint32_t value = 0; value < book.values; ++value) {
            ASSERT_EQ(words.count(value), 1u);
            longest = std::max(longest, words.find(value)->second.size());
        }
        EXPECT_EQ(longest, book.longest);
        EXPECT_EQ(words.find(0)->second, book.zero);
        EXPECT_EQ(words.find(1)->second, book.one);
        EXPECT_EQ(words.find(book.values - 1)->second, book.last);
    }
}

}  // namespace
}  // namespace omc
