// The bit cursor, the CRCs, the header and the frame-information interface.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "decoder/core/frame/aux_data.h"
#include "decoder/core/frame/crc.h"
#include "decoder/core/frame/frame_info.h"
#include "decoder/core/frame/instance_name.h"
#include "decoder/core/frame/result_codes.h"
#include "tests/decoder/core/bit_text.h"
#include "tests/support/stream/core_decoder.h"

namespace test {
namespace {

using namespace omc;
using Words = std::vector<uint16_t>;

// Builds small frames as texts of bits and checks how they are read, from single bit reads through
// the two CRC sections up to headers and parameter requests. OpenFrame packs a text into words,
// opens the frame and forwards later calls, so one object carries the words, the parser state and
// the CRC status through a test. Header tests compare both the values and the bit position where
// parsing stopped, which shows a field of the wrong width even if the values agree. Some frame
// tests change the words or the byte count after opening, because the checks run at a later call.
constexpr int kFrameWords = 64;

TEST(BitCursor, CopiesAtEveryAlignmentAndLeavesOtherBitsAlone)
{
    // The source has 64 bits and the last copy ends before bit 16 + 37 = 53, so reads and writes
    // both stay within four words. A run of 37 bits crosses at least two word boundaries at each
    // alignment.
    const Bytes source{0x0B, 0x77, 0xA5, 0xC3, 0x1E, 0x96, 0x42, 0xF1};
    const Words words = to_words(source);
    const BitString source_bits = BitString().append(source);
    for (int from = 0; from <= 16; ++from) {
        for (int to = 0; to <= 16; ++to) {
            Words copy(4, 0xFFFF);
            bs_cursor cursor;
            bs_writer writer;
            zep_omc_int_bsod_init(words, from, cursor);
            zep_omc_int_bsoe_init(copy, to, writer);
            zep_omc_int_bso_copy(37, cursor, writer);
            BitString expected = BitString().put(~uint64_t{0}, 64);
            for (int bit = 0; bit < 37; ++bit) expected.set(to + bit, source_bits[from + bit], 1);
            ASSERT_EQ(copy, to_words(expected.bytes())) << from << " to " << to;
            ASSERT_EQ(zep_omc_int_bsod_getunpbits(cursor), from + 37);
        }
    }
}

TEST(BitCursor, TouchesNothingOutsideItsWords)
{
    // The cursor and the writer get only the middle word. Its neighbours are all ones, so a read
    // that strayed into them would return ones where zeros are expected.
    Words words(3, 0xFFFF);
    const auto middle = std::span(words).subspan(1, 1);
    bs_cursor cursor;
    zep_omc_int_bsod_init(middle, 0, cursor);
    zep_omc_int_bsod_rewind(cursor, 20);
    // Rewinding from 0 puts the cursor at -20. Twelve bits up to -9 read as zeros, the next
    // sixteen take eight zeros and then eight real ones, and the last eight end exactly at 16,
    // which is not yet an overrun.
    EXPECT_EQ(cursor.read(12), 0);
    EXPECT_EQ(cursor.read(16), 0x00FF);
    EXPECT_EQ(cursor.read(8), 0xFF);
    EXPECT_FALSE(cursor.overrun());
    zep_omc_int_bsod_rewind(cursor, 4);
    // From bit 12 four real ones are left, and the twelve missing bits read as zeros.
    EXPECT_EQ(cursor.read(16), 0xF000);
    EXPECT_TRUE(cursor.overrun());

    bs_writer writer;
    zep_omc_int_bsoe_init(middle, 12, writer);
    writer.write(0, 16);
    EXPECT_EQ(words, (Words{0xFFFF, 0xFFF0, 0xFFFF}));
}

TEST(Crc, ProtectsBothSectionsOfEveryFrameSize)
{
    // The digits 1 to 9 in ASCII give the known check value of this CRC. The zero byte in front
    // does not change a remainder that starts at zero, and the zero word at the end makes room for
    // the 16 check bits.
    EXPECT_EQ(zep_omc_int_crc_calcfwd(Words{0x0031, 0x3233, 0x3435, 0x3637, 0x3839, 0}), 0xFEE8);
    EXPECT_EQ(zep_omc_int_gbl_frmsizetab[1][3], 88);
    EXPECT_EQ(zep_omc_int_gbl_frmsizetab[1][36], 1393);
    Random random(1);
    for (const auto& sizes : zep_omc_int_gbl_frmsizetab) {
        for (const int size : sizes) {
            Words frame(size);
            for (uint16_t& word : frame) word = static_cast<uint16_t>(random.next());
            zep_omc_int_crc_paczefrm(frame);
            ASSERT_EQ(zep_omc_int_crc_chkzefrm(frame), kOk) << size;
            // The first section ends at five eighths of the frame, with each part rounded down: 64
            // words give 32 + 8 = 40.
            const int boundary = size / 2 + size / 8;
            // These are words near both ends of each section. A single flipped bit must be blamed
            // on the section that holds it, so the code changes exactly at the boundary.
            for (const int word : {1, boundary - 1, boundary, size - 1}) {
                Words damaged = frame;
                damaged[word] ^= static_cast<uint16_t>(1 << random.between(0, 15));
                ASSERT_EQ(zep_omc_int_crc_chkzefrm(damaged), word < boundary ? 0x1101 : 0x1102);
            }
        }
    }
}

// The remainder by long division, one bit at a time.
uint16_t divided_remainder(const Words& words)
{
    uint32_t remainder = 0;
    for (const uint16_t word : words) {
        for (int bit = 15; bit >= 0; --bit) {
            remainder = remainder << 1 | (word >> bit & 1);
            // The remainder is below 0x10000 before each shift, so it needs at most 17 bits, and
            // the XOR clears the top one again. No zeros are appended: the last word given counts
            // as part of the dividend.
            if (remainder & 0x10000) remainder ^= 0x18005;
        }
    }
    return static_cast<uint16_t>(remainder);
}

TEST(Crc, ForwardRemainderIsTheLongDivisionsAtEveryLength)
{
    Random random(7);
    // Length 0 is included, where both sides must give 0.
    for (int length = 0; length <= 13; ++length) {
        Words words(length);
        for (uint16_t& word : words) word = static_cast<uint16_t>(random.next());
        EXPECT_EQ(zep_omc_int_crc_calcfwd(words), divided_remainder(words)) << length;
    }
}

TEST(InstanceName, IsCutToItsLength)
{
    InstanceName name;
    // The fill makes a missing terminator visible, since the comparison reads the name as a C
    // string.
    name.fill('?');
    zep_omc_int_omc_strncpy(name.data(), std::string(40, 'a').c_str(), kMaxNameLength);
    EXPECT_EQ(name.data(), std::string(32, 'a'));
}

// Up to bsid, of a frame of kFrameWords.
std::string ac3_start(int bsid, int fscod = 0, int frmsizecod = 0)
{
    return kSyncBits + field(0, 16) + field(fscod, 2) + field(frmsizecod, 6) + field(bsid, 5);
}

std::string eac3_start(int strmtyp, int numblkscod, int acmod, bool lfeon, int words = kFrameWords)
{
    // The frame size is stored less one, so 64 words are written as 63. The fixed bits are
    // substream 5, the rate code for 44100 and bsid 16.
    return kSyncBits + field(strmtyp, 2) + "101" + field(words - 1, 11) + "01" +
           field(numblkscod, 2) + field(acmod, 3) + field(lfeon, 1) + field(16, 5);
}

// Holds a frame and its parser state together. The member data points into words, so words has to
// be declared, and thereby built, first. A copied object would still point at the words of the one
// it was copied from.
struct OpenFrame {
    explicit OpenFrame(const std::string& text, int size = kFrameWords)
        : words(to_words(frame_from_bits(text, size))), data{words.data(), 2 * size}
    {
        opened = zep_omc_int_zepi_fmi_openframe(frame, data, announced_words);
    }

    int check() { return zep_omc_int_zepi_fmi_checkframe(frame, data, status); }

    Words get(int id, size_t count, int expected_result = kFmiOk)
    {
        // Words that the call leaves alone keep 0xEEEE, so tests can see how far it wrote. The
        // values are returned whatever the result was.
        Words values(count, 0xEEEE);
        EXPECT_EQ(zep_omc_int_zepi_fmi_getframeparam(frame, data, id, values, status),
                  expected_result)
            << "parameter " << id;
        return values;
    }

    std::vector<std::pair<int, int>> spans() const
    {
        std::vector<std::pair<int, int>> list;
        // Both ends of a span are inclusive; a single bit has the same first and last.
        for (const BitSpan span : std::span(frame.bsi.spans).first(frame.bsi.span_count)) {
            list.emplace_back(span.first, span.last);
        }
        return list;
    }

    Words words;
    fmi_frame_data data;
    fmi_frame frame;
    int announced_words = 0;
    int opened = 0;
    CheckStatus status = kCrcGood;
};

TEST(Header, Ac3DualMonoWithEverythingOptional)
{
    // Names in the text are labels, as only the digits 0 and 1 become bits. In the time code 101
    // counts eights of seconds and 011 single ones, so 40 + 3 = 43; the fraction 100000 is 32 of
    // 64.
    const std::string text = ac3_start(8) + "bsmod 011 acmod 000 lfeon 1" +
                             "10100 1 11110000  1 00001001  1 11001 10" +  // first program
                             "00111 0           0           0" + "0 1" +
                             "1 10111 101101 101  1 011 10001 100000" +  // 23:45:43, 17 1/2 frames
                             "1 000010" + field(0xA1B2C3, 24);
    OpenFrame in(text);
    EXPECT_EQ(in.announced_words, kFrameWords);
    EXPECT_EQ(in.get(kParamFormat, 15), (Words{8, 48000, 0, 0, 6, 0, 1, 64, 0, 0, 3, 0, 20, 7, 3}));
    EXPECT_EQ(in.get(kParamInformation, 17),
              (Words{3, 0, 1, 0, 0, 0, 9, 0, 1, 2, 25, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(in.get(kParamDialnorm, 2), (Words{20, 7}));
    EXPECT_EQ(in.get(kParamCompression, 4), (Words{1, 0xF000, 0, 0}));
    EXPECT_EQ(in.get(kParamTimeCode, 6), (Words{2, 23, 45, 43, 17, 32}));
    const Words additional = in.get(kParamAdditionalBsi, 3);
    EXPECT_EQ(additional[0], 3);
    // The length code 2 means three bytes. They are compared as bytes in memory, and the fourth
    // must still be the fill.
    EXPECT_EQ(std::memcmp(&additional[1], "\xA1\xB2\xC3\xEE", 4), 0);
    for (const int id : {kParamChannelMap, kParamAuxData, kParamEncinfo})
        in.get(id, 1, kFmiNotPresent);
    for (const int id : {-1, 13}) in.get(id, 1, kFmiUnknownParameter);
    EXPECT_EQ(in.frame.cursor.position, parse_bits(text).size());
    // Bits 40 to 65 and 83 to 88 lie in no span: bsid to the first compression word, and the
    // second program's dialnorm with its compression flag.
    EXPECT_EQ(in.spans(), (std::vector<std::pair<int, int>>{
                              {0, 39}, {66, 82}, {89, 90}, {91, 92}, {93, 122}, {123, 153}}));
}

TEST(Header, AlternateAc3SyntaxAppliesByChannelMode)
{
    // The same bits follow both channel modes, so any difference in the results comes from the
    // mode alone.
    const std::string rest = "0 11111 0 0 0 1 1  1 10 001 010 110 111  1 10 01 1 00000000 1  0";
    OpenFrame surround(ac3_start(6) + "111 111 01 10" + rest);
    // The surround level code 010 is reported as 3, while the other levels come back as written.
    EXPECT_EQ(surround.get(kParamMixing, 7), (Words{2, 1, 2, 1, 3, 6, 7}));
    EXPECT_EQ(surround.get(kParamInformation, 6), (Words{7, 1, 1, 0, 2, 0}));
    EXPECT_EQ(surround.get(kParamEncinfo, 1), Words{1});
    // An absent time code still overwrites the fill, with six zeros.
    EXPECT_EQ(surround.get(kParamTimeCode, 6, kFmiNotPresent), Words(6, 0));
    EXPECT_TRUE(surround.frame.bsi.karaoke && surround.frame.bsi.dmixmod_valid);

    OpenFrame stereo(ac3_start(6) + "000 010 10" + rest);
    EXPECT_EQ(stereo.get(kParamMixing, 7), (Words{0, 0, 0, 4, 4, 4, 4}));
    EXPECT_EQ(stereo.get(kParamInformation, 6), (Words{0, 1, 1, 2, 0, 1}));
    EXPECT_EQ(stereo.get(kParamDownmix, 6), (Words{0, 0, 2, 2, 48000, 0}));
    EXPECT_FALSE(stereo.frame.bsi.dmixmod_valid || stereo.frame.bsi.mix_levels_valid);
}

TEST(Header, Eac3MixingAndInformationalMetadata)
{
    // These elements with their filler make exactly 64 bits, which is what the length code 00110
    // declares: 6 + 2 = 8 bytes.
    const std::string elements = "1 1 0 011  1 0001  0  1 0011  0  0  1 0110  0  1 0 1 1001" +
                                 std::string(" 1 00001 1 00010 11 1 00011 101 fill 000000000");
    const std::string text = eac3_start(0, 1, 7, true) + "11011 0" +
                             "1 01 011 110 101 001 1 00111  0  1 101000  11 00110" + elements +
                             "1 0 1 10101" + "1 010 0 0 01 1 10100 01 1 1" + "0 0";
    OpenFrame in(text);
    constexpr uint16_t kNo = kAbsentScale;
    EXPECT_EQ(in.get(kParamFormat, 13), (Words{16, 44100, 0, 5, 2, 7, 1, 64, 1, 0, 1, 0, 27}));
    EXPECT_EQ(in.get(kParamMixing, 27), (Words{1, 2, 0, 3, 5, 6,   3, 51,  51,  40, 0,   0,   0, 0,
                                               7, 1, 0, 3, 1, kNo, 3, kNo, kNo, 6,  kNo, kNo, 9}));
    EXPECT_EQ(in.get(kParamInformation, 17),
              (Words{2, 0, 0, 0, 1, 0, 0, 0, 1, 1, 20, 1, 0, 0, 0, 0, 1}));
    EXPECT_EQ(in.get(kParamConvsync, 1), Words{0});
    const bsi_info& bsi = in.frame.bsi;
    EXPECT_EQ(bsi.spchan2att, 5);
    // The first block's flag is 0 and the second block's is 1, followed by 10101, which is 21.
    EXPECT_EQ(bsi.blkmixcfginfo[1], 21);
    EXPECT_EQ(std::memcmp(bsi.mixdata.data(), parse_bits(elements).bytes().data(), 8), 0);
    const auto end = static_cast<int>(parse_bits(text).size());
    EXPECT_EQ(in.frame.cursor.position, end);
    // The bit at end - 2 is the converter sync flag, which stays outside the spans.
    EXPECT_EQ(in.spans(),
              (std::vector<std::pair<int, int>>{{0, 31}, {end - 20, end - 3}, {end - 1, end - 1}}));
}

TEST(Header, Eac3VariantsEndWhereTheyShould)
{
    const std::string mono = eac3_start(0, 0, 1, false) + "11111 0 1 0 0";
    const struct {
        std::string text;
        int result;
        int id;
        Words values;
    } rows[]{
        {eac3_start(1, 3, 7, true) + "11111 0 0 0 0 0", kFmiOk, kParamChannelMap, {0xF801}},
        {eac3_start(1, 3, 2, false) + "11111 0 1" + field(0x0600, 16) + "1 0 0",
         kFmiOk,
         kParamChannelMap,
         {0x0600}},
        {eac3_start(2, 3, 2, false) + "11111 0 0 0 100100 0", kFmiOk, kParamBlockId, {1, 36}},
        {eac3_start(2, 2, 2, false) + "11111 0 0 0 0 0", kFmiOk, kParamBlockId, {0}},
        // One block has its mixing configuration without a flag.
        {mono + "01 11101 1 01111000 000011 1 11111 0 1 0",
         kFmiOk,
         kParamMixing,
         {0, 0, 0, 4, 4, 4, 4, 51, 51, 51, 3, 0, 120, 0, 10, 1, 1, 5}},
        {mono + "10 111111111111 0 0 0 1 0", kFmiOk, kParamConvsync, {1}},
        // The speech data need more than the two bytes declared.
        {mono + "11 00000 0 1 00000 1 00000 00 1" + "0 0 0 1 0", kFmiWarning, kParamConvsync, {1}},
    };
    // The first row sends no channel map, so 0xF801 is derived from the channel mode and the LFE
    // flag. In the last row the two declared bytes are used up by the flag that asks for eight
    // more bits; parsing must go on straight after those bytes, and the sync flag is still found.
    for (const auto& row : rows) {
        OpenFrame in(row.text);
        EXPECT_EQ(in.get(row.id, row.values.size(), row.result), row.values) << row.text;
        EXPECT_EQ(in.frame.cursor.position, parse_bits(row.text).size()) << row.text;
    }
}

TEST(FrameInfo, RepeatsHeaderErrors)
{
    const struct {
        std::string text;
        int words;
        int unpacked;
        int opened;
        int checked;
    } rows[]{
        {ac3_start(9), 64, 0x604, kFmiUnsupportedBsid, kFmiUnsupportedBsid},
        {ac3_start(17), 64, 0x604, kFmiUnsupportedBsid, kFmiUnsupportedBsid},
        {ac3_start(8, 3), 64, 0x602, kFmiBadHeader, kFmiBadHeader},
        {ac3_start(8, 0, 38), 64, 0x603, kFmiBadHeader, kFmiBadHeader},
        {"1" + ac3_start(8).substr(1), 64, 0x601, kFmiOk, kFmiBadHeader},
        {kSyncBits + field(63, 16) + "11 00 010 0 10000", 64, 0x605, kFmiOk, kFmiBadHeader},
        {eac3_start(0, 3, 2, false, 5) + "11111 0 0 0 1 111111", 5, 0x606, kFmiOk, kFmiBadHeader},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        OpenFrame in(row.text, row.words);
        // Unpacking works on a copy, so the frame's own cursor stays where opening left it for the
        // check that follows.
        bs_cursor cursor = in.frame.cursor;
        bsi_info bsi;
        EXPECT_EQ(zep_omc_int_bsid_unp(cursor, bsi), row.unpacked);
        EXPECT_EQ(in.opened, row.opened);
        EXPECT_EQ(in.check(), row.checked);
        in.get(kParamFormat, 15, row.checked);
        // The status started as kCrcGood, so this shows that a bad header overwrites it.
        EXPECT_EQ(in.status, kFrameUnchecked);
    }
}

// A 2/0 frame whose last bits before crc2 are `tail`.
std::string ending_in(const std::string& start, const std::string& tail)
{
    // The text up to crc2 is 16 * 63 = 1008 bits. Start and tail together must not exceed that, or
    // the unsigned difference wraps round.
    const size_t gap = 16 * (kFrameWords - 1) - parse_bits(start + tail).size();
    return start + std::string(gap, '0') + tail;
}

TEST(FrameInfo, WaitsForTheWholeFrameAndReportsDamageBySection)
{
    const std::string text =
        ending_in(ac3_start(8) + "000 010", field(0xABCDE, 20) + field(20, 14) + "1 0");
    OpenFrame good(text);
    good.data.valid_bytes -= 1;
    EXPECT_EQ(good.check(), kFmiIncomplete);
    good.data.valid_bytes += 1;
    // The 20 bits are aligned to the left and the second word is filled up with zeros; the fourth
    // word is not touched.
    EXPECT_EQ(good.get(kParamAuxData, 4), (Words{20, 0xABCD, 0xE000, 0xEEEE}));
    EXPECT_EQ(good.status, kCrcGood);

    OpenFrame early(text);
    // Word 39 is the last of the first section. The format is still delivered together with the
    // failure.
    early.words[39] ^= 1;
    EXPECT_EQ(early.get(kParamFormat, 2, kFmiCrcFailure), (Words{8, 48000}));
    EXPECT_EQ(early.status, kCrc1Failed);

    OpenFrame late(text);
    // Word 40 opens the second section, so the header's values come back without an error and only
    // the auxiliary data report the damage.
    late.words[40] ^= 1;
    late.get(kParamFormat, 2);
    late.get(kParamAuxData, 4, kFmiCrcFailure);
    EXPECT_EQ(late.status, kCrc2Failed);
}

TEST(FrameInfo, TakesAuxiliaryDataThatCannotFitAsNone)
{
    const std::string start = eac3_start(0, 3, 2, false);
    // Of 1024 bits, crc2 takes 16, the two flags 2 and the length 14, which leaves 992. Data of
    // that length begin at bit 0, so their first word is the sync word.
    OpenFrame longest(ending_in(start, field(16 * kFrameWords - 32, 14) + "1 1"));
    EXPECT_EQ(longest.get(kParamAuxData, 2), (Words{992, 0x0B77}));
    EXPECT_EQ(longest.get(kParamEncinfo, 1), Words{1});
    OpenFrame too_long(ending_in(start, field(16 * kFrameWords - 31, 14) + "1 0"));
    EXPECT_EQ(too_long.get(kParamAuxData, 1, kFmiNotPresent), Words{0});
    EXPECT_EQ(too_long.get(kParamEncinfo, 1), Words{0});
}

}  // namespace
}  // namespace test
