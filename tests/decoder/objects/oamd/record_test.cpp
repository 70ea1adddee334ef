/*
 * Tests the record apart from any parser: its limits, the order of its object table, duplication
 * into other memory, and the packed headphone fields. The duplication test uses randomise() to
 * fill a record and compares serialized bytes, which covers the content without listing its
 * fields. The last test checks a conversion from decibels to divergence.
 */
#include <gtest/gtest.h>

#include "tests/decoder/objects/oamd/records.h"

namespace omc {
namespace {

TEST(OamdRecord, RefusesLimitsOutOfRange)
{
    char memory[1];
    // In each pair one value is out of range, too large or zero. A size of 0 and a null record are
    // how the refusal shows.
    for (const oamdi_init_info limits : {oamdi_init_info{160, 8}, {16, 9}, {0, 8}, {16, 0}}) {
        EXPECT_EQ(zep_omc_int_oamdi_query_mem(limits), 0u);
        EXPECT_EQ(zep_omc_int_oamdi_init(limits, memory), nullptr);
    }
    EXPECT_EQ(zep_omc_int_oamdi_init({1, 1}, nullptr), nullptr);
}

TEST(OamdRecord, ListsBedsThenIsfChannelsThenDynamicObjects)
{
    Record record;
    // Bits 2 and 16 of the first mask, then the LFE of the second, then four ISF channels and nine
    // dynamic objects, 16 in total. Within a mask, channels are listed from the lowest bit up.
    oamdi_prog_assign program{
        .dynamic_object_count = 9, .bed_count = 2, .bed_masks = {0x10004, kBedLfe}, .isf_index = 1};
    ASSERT_EQ(zep_omc_int_oamdi_set_prog_assign(*record, program), kOamdOk);
    std::string table;
    for (const oamdi_obj_md& object : zep_omc_int_oamdi_get_all_obj_md(*record)) {
        table += "bid"[static_cast<int>(object.object_class)];
        if (table.back() == 'b') table += std::to_string(object.bed_channel);
    }
    EXPECT_EQ(table, "b2b16b3iiiiddddddddd");

    // Index 2 has eight ISF channels, which would make 20 objects. The refused program must leave
    // the object count as it was.
    program.isf_index = 2;
    EXPECT_EQ(zep_omc_int_oamdi_set_prog_assign(*record, program), kOamdFailed);
    EXPECT_EQ(record->object_count, 16u);
}

TEST(OamdRecord, ADuplicateIsCompleteAndStandsAlone)
{
    test::Random random(5);
    Record source({12, 4});
    randomise(*source, random);
    const test::Bytes payload = serialize(*source);
    test::GuardedMemory memory(zep_omc_int_oamdi_query_mem({16, 8}), 0xFF, 3);
    // The copy has larger limits than its source, so its tables are laid out differently. Filling
    // the source again shows that the copy shares no storage with it.
    const oamdi_ctx* copy = zep_omc_int_oamdi_duplicate({16, 8}, memory.data(), *source);
    randomise(*source, random);
    EXPECT_EQ(serialize(*copy), payload);

    zep_omc_int_oamdi_set_has_oa_element_dimensional_trim(*source, false);
    copy = zep_omc_int_oamdi_duplicate({16, 8}, memory.data(), *source);
    EXPECT_EQ(zep_omc_int_oamdi_get_oa_element_dimensional_trim_read_only(*copy), nullptr);
    // Once the source is marked as having no trim element, the copy holds default trims, not the
    // stale random values.
    EXPECT_EQ(copy->trim.warp_mode, 1);
    EXPECT_EQ(trim_mode_of(copy->trim), TrimMode::automatic);
}

TEST(OamdRecord, PacksHeadphoneSettingsByBlock)
{
    Record record({4, 8});
    zep_omc_int_oamdi_set_has_oa_element_headphone(*record, true);
    record->headphone.set(3, 5, {1, true});
    // Entries are numbered by object, eight blocks to each, so object 3, block 5 is entry 29.
    // Modes take two bits from the low end: byte 7, bits 2 and 3, which turns 0xAA into 0xA6. The
    // flags take one bit: byte 3, bit 5, or 0x20.
    EXPECT_TRUE(std::ranges::equal(record->headphone.render_modes,
                                   test::Bytes{0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xA6}));
    EXPECT_TRUE(
        std::ranges::equal(record->headphone.head_track_disable, test::Bytes{0, 0, 0, 0x20}));
}

TEST(OamdCodes, DivergenceFromALevelTakesTheNearestCode)
{
    // The amount jumps from 66 to 117 between -48 and -47, where the nearest code changes. Inputs
    // far outside the range end at 0 and 16384.
    for (const auto& [decibels, amount] : {std::pair{-400, 0},
                                           {-48, 66},
                                           {-47, 117},
                                           {-29, 659},
                                           {-3, 9970},
                                           {0, 11548},
                                           {1000, 16384}}) {
        EXPECT_EQ(zep_omc_int_oamdi_object_divergence_from_lr_c_db(decibels), amount) << decibels;
    }
}

}  // namespace
}  // namespace omc
