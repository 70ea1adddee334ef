/*
 * Parses OAMD payloads and compares the decoded record with expected values. Payloads come either
 * from write_oamd(), which encodes a described scene, or from strings of zeros and ones that
 * bits(), element() and payload() assemble when a test needs exact control of the syntax. The
 * later tests cover inheritance between blocks, the optional elements, and which malformed
 * payloads are refused.
 */
#include <gtest/gtest.h>

#include <string_view>

#include "tests/decoder/objects/oamd/records.h"
#include "tests/support/stream/oamd_writer.h"

namespace omc {
namespace {

using test::BitString;

// Zeros and ones; anything else is there for the reader.
BitString bits(std::string_view text)
{
    BitString result;
    for (const char c : text) {
        if (c == '0' || c == '1') result.flag(c == '1');
    }
    return result;
}

// Puts a single 0 ahead of the content. Payloads with alternate data have four more bits before
// it, so those cases call test::oamd_element() themselves.
BitString element(int id, const std::string& content)
{
    return test::oamd_element(id, bits("0" + content));
}

// The header is followed by a four-bit element count, taken from the list, and then the elements
// back to back without padding between them.
test::Bytes payload(const std::string& header, std::initializer_list<BitString> elements)
{
    BitString result = bits(header).put(elements.size(), 4);
    for (const BitString& next : elements) result.append(next);
    return result.bytes();
}

// Version 0, one dynamic object, no alternate data.
const std::string kOneObject = "00 00000 1 0 0";
// No offset, one block at 0 without a ramp, no reserved value.
const std::string kOneBlock = "00 000 000000 00 1";
// Active at 0 dB with default priority, in the front left corner.
const std::string kPlainObject = "0 00 1  000000 000000 1 0000 0  000 1  00  0  0  0";
// Built from the strings above at start-up. Initialisation runs from top to bottom within a file,
// so it must stay below them.
const BitString kObjects = element(1, kOneBlock + kPlainObject);

TEST(OamdParser, ReadsAScene)
{
    const test::OamdScene scene{
        .updates = {{{{1, 0.5, -1, 1}, {0, 1, 1, -1}, {.gain_db = -49}}, 0, 700},
                    {{{.active = false}, {10 / 62.0, 0, 0.2, 15}, {}}, 768, 0}},
        .sample_offset = 9};
    Record record;
    ASSERT_TRUE(record.parse(test::write_oamd(scene)));
    // A bed channel comes ahead of the three described objects, so the first object of the scene
    // is number 1.
    ASSERT_EQ(record->object_count, 4u);
    EXPECT_EQ(record->objects[0].bed_channel, 3u);
    // The start of an update includes the sample offset: 768 + 9.
    EXPECT_EQ(record->timing.start_of(1), 777u);
    EXPECT_EQ(record->timing.updates[0].ramp_duration, 700);

    const auto placed = [](int16_t gain, OamdPosition position) {
        return oamdi_obj_info{false, gain, 32767, {.position = position, .elevation = true}};
    };
    // Gains are Q12 and cut, not rounded: 0 dB is 4096, and 1 dB is 4595.8, stored as 4595.
    // Positions are Q15, so 0.5 is 16384 and 1 is 32767.
    EXPECT_EQ(record.info(0, 1), placed(4096, {16384, 16384, 0}));
    EXPECT_EQ(record.info(1, 0), placed(4595, {32767, 16384, -32767}));
    EXPECT_EQ(record.info(2, 0), placed(3650, {0, 32767, 32767}));
    EXPECT_EQ(record.info(3, 0), placed(14, {16384, 0, 0}));
    // An inactive object reads as gain 0, priority 0 and default rendering.
    EXPECT_EQ(record.info(1, 1), (oamdi_obj_info{true, 0, 0, kDefaultRenderInfo}));
    EXPECT_EQ(record.info(2, 1), placed(23033, {5285, 0, 6554}));
}

TEST(OamdParser, ReadsBedsOfEveryKind)
{
    constexpr oamd_bed_mask kBed = 0x33FF;  // 5.1 with rear surrounds, top front and top back
    const test::OamdScene scene{
        .updates = {{{{.size = 0.5}}}}, .bed = kBed, .isf = 2, .bed_level = 3, .distributed = true};
    Record record({32, 8});
    ASSERT_TRUE(record.parse(test::write_oamd(scene)));
    // Twelve bits are set in the bed mask and ISF index 2 brings eight channels. That puts the
    // first ISF channel at 12 and the dynamic object at 20.
    ASSERT_EQ(record->object_count, 12u + 8 + 1);
    EXPECT_EQ(record->program.bed_masks[0], kBed);
    EXPECT_EQ(record->program.isf_index, 2u);
    EXPECT_TRUE(record->program.distribute_bed_channels);
    EXPECT_EQ(record->objects[12].object_class, ObjectClass::isf_channel);
    const OamdRenderInfo& extent = record.info(20).render;
    EXPECT_EQ(extent.size_mode, SizeMode::uniform);
    // Sizes have five-bit codes about 1057 apart, so the nearest one may miss 16384 by some 529.
    EXPECT_NEAR(extent.size[0], 16384, 600);

    // Level code 3 is -4.5 dB.
    constexpr uint8_t kLevel = 5;
    const BedMix<uint8_t>& mix = record->bed.mix;
    EXPECT_TRUE(record->bed.active);
    EXPECT_EQ(mix.rear, kLevel);
    EXPECT_EQ(mix.top_to_top_side, kLevel);
    for (const HeightMix<uint8_t>* row : {&mix.top_front, &mix.top_back}) {
        EXPECT_EQ(row->with_rears.rear, kLevel);
        EXPECT_EQ(row->without_rears.front, kLevel);
    }
}

TEST(OamdParser, BlocksBuildOnTheOneBefore)
{
    // The offset is a table entry, 18 samples. The bits 011 mean four blocks, each with a six-bit
    // start and a two-bit ramp code: 01 is 512, 10 is 1536, 11 leads here to a table entry of
    // 1000, and 00 is no ramp. The 0 near the end announces the reserved value 10101, which is 21.
    const std::string timing =
        "01 10 011  000000 01  000001 10  000010 11 1 0110  111111 00  0 10101";
    const std::string blocks =
        // Gain of the object before; priority 5; (61, 2, -14) with a distance; reserved zone;
        // three sizes; screen factor 6, depth 2; snap; two bytes of additional data.
        "0  11 0 00101  111101 000010 0 1110 1 0 1111  111 0  10 11111 00000 00001  1 110 10  1"
        "1 0001 11111111 11111111"
        // Only the gain (muted) and the position (+3, -4, -2), which hits three walls.
        "0  11 01 01  11 0001 1 011 100 110 1 1  0  0"
        // Everything repeated, then everything at its default.
        "0 10 10 0   0 00 00 0";
    Record record;
    ASSERT_TRUE(record.parse(payload(kOneObject, {element(1, timing + blocks)})));
    EXPECT_EQ(record->timing.sample_offset, 18);
    EXPECT_EQ(record->timing.updates[0].ramp_duration, 512);
    EXPECT_EQ(record->timing.updates[1].ramp_duration, 1536);
    EXPECT_EQ(record->timing.updates[2].ramp_duration, 1000);
    EXPECT_EQ(record->reserved_value, 21u);

    // There is no object before the first one, so taking over its gain yields 0 dB, 4096.
    // Coordinates are 61/62, 2/62 and -14/15 in Q15. Screen factor code 6 stands for 7/8, hence
    // 28672.
    oamdi_obj_info expected{false,
                            4096,
                            5120,
                            {{32239, 1057, -30583},
                             0,
                             false,
                             SizeMode::per_axis,
                             {32767, 0, 1057},
                             true,
                             28672,
                             2,
                             true}};
    EXPECT_EQ(record.info(0, 0), expected);
    expected.gain = 0;
    // The differences apply to the coded steps and are then clamped: 61 + 3 stops at 62, 2 - 4 at
    // 0, and -14 - 2 at -15.
    expected.render.position = {32767, 0, -32767};
    expected.render.snap = false;
    EXPECT_EQ(record.info(0, 1), expected);
    EXPECT_EQ(record.info(0, 2), expected);
    // In its default state an object is active but has gain and priority 0, unlike a plain object,
    // which is coded explicitly at 0 dB.
    EXPECT_EQ(record.info(0, 3), (oamdi_obj_info{false, 0, 0, kDefaultRenderInfo}));
}

TEST(OamdParser, ReadsEveryOptionalElement)
{
    // A distributed bed of LFE, Tsl and Tsr; an ISF bed of four; one object; one reserved byte.
    const std::string header = "00 00000 0 1111  1 0 0 1 0001000100  000  00000  0000 11111111  0";
    std::string objects = kOneBlock;
    // The three bed and four ISF channels come before the dynamic object and have no render fields
    // in their blocks.
    for (int i = 0; i < 7; ++i) objects += "0 00 1 0";
    objects += "0 00 1  001010 011111 0 0011 0  000 1  00  0  0  0";

    Record record;
    ASSERT_TRUE(record.parse(payload(
        header,
        {element(1, objects), element(5, "1 1 00 01  1 1 101 01 00"),
         element(2, "10 11 10  1  0 1  0 0 11111 0000 0100 1111 1 1111 0 0000  111111  1 00000001"),
         element(3, "011 000  000 000 000  011 100 100 100  110"),
         element(4, "000 1 01 1  00 01 10 11111 11 00 00 00 01"),
         element(6, "1  1 111 010  0  11  1 00111  1  1 0 0 001  1 1 111")})));

    EXPECT_EQ(record->object_count, 8u);
    EXPECT_EQ(record->program.bed_masks[0], 0xC08u);
    EXPECT_TRUE(record->program.distribute_bed_channels);
    EXPECT_EQ(record.info(7).render.divergence, 9970);
    // The object element codes x as 10/62 and z as -3/15. The extended precision element adds
    // 2/310 and 1/75, and leaves y alone.
    EXPECT_EQ(record.info(7).render.position,
              (OamdPosition{5497, 16384, -6117}));  // 52/310, -14/75

    EXPECT_EQ(record->trim.warp_mode, 2);
    EXPECT_EQ(record->trim.automatic, (TrimAutoFlags{1, 0, 0, 1, 1, 1, 1, 1, 1}));
    // Configuration 1 is not automatic either, but its content leaves the default values in place;
    // only configuration 2 has coded ones.
    EXPECT_EQ(record->trim.configs[1], oamdi_trim_config{});
    EXPECT_EQ(record->trim.configs[2], (oamdi_trim_config{0, 4, 15, 16, -1}));
    // The bypass bits follow object order, so the single 1 at the end belongs to object 7.
    EXPECT_TRUE(record->trim.bypass[7] && !record->trim.bypass[6]);

    // Objects 3 to 6 form the ISF bed and must end up with one common setting.
    for (uint32_t isf = 3; isf < 7; ++isf) {
        EXPECT_EQ(record->headphone.get(isf, 0), (HeadphoneSetting{1, true}));
    }
    EXPECT_EQ(record->headphone.get(7, 0), (HeadphoneSetting{2, false}));
    // The table has eight entries per object, one per block, so this reads the first block of
    // each.
    for (const auto& [object, indication] : {std::pair{0, 2}, {1, 1}, {2, 3}, {3, 0}, {7, 1}}) {
        EXPECT_EQ(record->description.dialog_indications[8 * object], indication);
    }

    // Comparing the whole element also holds the fields without coded values, such as
    // second_centre, to their defaults.
    oamdi_oa_element_bed_object bed{.active = true, .stereo_mix_code = 3};
    bed.mix.centre = 9;
    bed.mix.surround = 2;
    bed.mix.lfe = 7;
    bed.mix.top_side = {{9, 9, 3}, {9, 9}};
    EXPECT_EQ(record->bed, bed);
}

TEST(OamdParser, AcceptsAndRejects)
{
    const std::string alternates = "00 00000 1 0 1";
    const BitString main_objects = test::oamd_element(1, bits("0000 0" + kOneBlock + kPlainObject));
    // The id and size field are written by hand, so the element announces less than it holds. That
    // is tolerated at the end of the payload, but not when another element follows.
    const BitString too_short = bits("0001 0000 0  0" + kOneBlock + kPlainObject);
    const BitString trim = element(2, "00 00 00 0");
    const struct {
        const char* what;
        bool accepted;
        test::Bytes bytes;
    } cases[] = {
        {"unknown ids", true, payload(kOneObject, {element(0, "1"), kObjects, element(7, "1")})},
        {"a second object element", true, payload(kOneObject, {kObjects, element(1, "11"), trim})},
        {"alternate data beside the main", true,
         payload(alternates, {test::oamd_element(1, bits("0001 0 11")), main_objects})},
        {"an overlong last element", true, payload(kOneObject, {too_short})},
        {"an empty program", true, payload("00 00000 0 0000 0", {element(1, kOneBlock)})},
        {"a reserved description", true,
         payload(kOneObject, {kObjects, element(4, "000 1 10 00000 1 00 0 00000000 00000000")})},
        {"a cut reserved description", false,
         payload(kOneObject, {kObjects, element(4, "000 1 10 00000 1 11 0")})},
        {"an overlong element", false, payload(kOneObject, {too_short, trim})},
        {"an unknown last element cut", false,
         payload(kOneObject, {kObjects, bits("1000 0100 0")})},
        {"five size groups", false,
         payload(kOneObject, {bits("0001 00001 00001 00001 00001 00000")})},
        {"version 1", false, payload("01 00000 1 0 0", {kObjects})},
        {"17 objects announced", false, payload("00 10000 0 0100 00000 0", {kObjects})},
        {"17 objects in the program", false,
         payload("00 00000 0 0100 10000 0", {element(1, kOneBlock + std::string(40, '0'))})},
        {"reserved data alone", false,
         payload("00 00000 0 1000 0000 00000000 0", {element(1, kOneBlock)})},
        {"ISF index 7", false, payload("00 00000 0 0010 110 0", {element(1, kOneBlock)})},
        {"offset code 3", false,
         payload(kOneObject, {element(1, "11 000 000000 00 1" + kPlainObject)})},
        {"too many blocks", false,
         payload(kOneObject, {element(1, "00 010" + std::string(24, '0') + "1 10 10 10")})},
        {"block counts that differ", false, payload(kOneObject, {element(3, "100 001"), kObjects})},
        {"a boosting surround trim", false,
         payload(kOneObject, {kObjects, element(2, "00 00 10 0 0 00010 0011 11111111 0")})},
        {"a boosting surround mix", false,
         payload(kOneObject, {kObjects, element(6, "1 1 000 001 0 00 0")})},
        {"divergence before the objects", false,
         payload(kOneObject, {element(5, "0 0"), kObjects})},
        {"no object element", false, payload(kOneObject, {trim})},
        {"only alternate trims", false,
         payload(alternates, {main_objects, test::oamd_element(2, bits("0001 0"))})},
    };
    // One record serves all cases, so a parse must not depend on what the one before left behind.
    // The limits of 16 objects and 2 blocks are what make 17 objects and the block count code 010,
    // three blocks, too many.
    Record record({16, 2});
    for (const auto& test : cases) {
        EXPECT_EQ(record.parse(test.bytes), test.accepted) << test.what;
        EXPECT_EQ(record->elements[kObjectElement].present, test.accepted) << test.what;
        // A refused payload must leave no objects. The reverse does not hold, since an empty
        // program is accepted and has none either.
        EXPECT_TRUE(test.accepted || record->object_count == 0) << test.what;
    }
    for (test::Bytes cut = payload(kOneObject, {kObjects}); !cut.empty();) {
        // Drops bytes from the end until nothing is left, and each shorter payload must be
        // refused.
        cut.pop_back();
        EXPECT_FALSE(record.parse(cut)) << cut.size();
    }
}

TEST(OamdParser, ProbesAnyVersion)
{
    // Two set bits are an escape: the next three bits are added, so 3 + 5 gives version 8. Parsing
    // refuses versions above 0, but this probe still reports them.
    const uint8_t byte = 0b11'101'000;
    uint32_t version = 0;
    EXPECT_EQ(zep_omc_int_oamdi_get_oamd_ver_from_bitstream(&byte, 0, version), kOamdFailed);
    EXPECT_EQ(zep_omc_int_oamdi_get_oamd_ver_from_bitstream(&byte, 1, version), kOamdOk);
    EXPECT_EQ(version, 8u);
}

}  // namespace
}  // namespace omc
