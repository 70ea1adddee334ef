#include "decoder/objects/oamd/serializer/serializer.h"

#include <gtest/gtest.h>

#include <functional>

#include "tests/decoder/objects/oamd/records.h"
#include "tests/support/stream/oamd_writer.h"

namespace omc {
namespace {

// Sizes and depth factors that are not in use do not travel.
oamdi_obj_info meaning(oamdi_obj_info info)
{
    OamdRenderInfo& render = info.render;
    if (render.size_mode != SizeMode::per_axis) render.size[1] = render.size[2] = 0;
    if (render.size_mode == SizeMode::point) render.size[0] = 0;
    if (!render.screen_reference) render.depth_factor = 0;
    return info;
}

void expect_same(const oamdi_ctx& a, const oamdi_ctx& b)
{
    ASSERT_EQ(a.object_count, b.object_count);
    ASSERT_EQ(a.timing.block_count, b.timing.block_count);
    EXPECT_TRUE(std::ranges::equal(a.program.beds(), b.program.beds()));
    EXPECT_EQ(a.program.isf_index, b.program.isf_index);
    EXPECT_EQ(a.program.distribute_bed_channels, b.program.distribute_bed_channels);
    EXPECT_EQ(a.reserved_value, b.reserved_value);
    for (uint32_t block = 0; block < a.timing.block_count; ++block) {
        EXPECT_EQ(a.timing.start_of(block), b.timing.start_of(block));
        EXPECT_EQ(a.timing.updates[block].ramp_duration, b.timing.updates[block].ramp_duration);
        for (uint32_t object = 0; object < a.object_count; ++object) {
            ASSERT_EQ(meaning(a.objects[object].blocks[block]),
                      meaning(b.objects[object].blocks[block]))
                << "object " << object << " block " << block;
            ASSERT_EQ(a.headphone.get(object, block), b.headphone.get(object, block));
        }
    }
    EXPECT_EQ(a.trim.warp_mode, b.trim.warp_mode);
    EXPECT_EQ(a.trim.automatic, b.trim.automatic);
    EXPECT_EQ(a.trim.configs, b.trim.configs);
    EXPECT_TRUE(std::ranges::equal(a.trim.bypass, b.trim.bypass));
    EXPECT_TRUE(
        std::ranges::equal(a.description.dialog_indications, b.description.dialog_indications));
    EXPECT_EQ(a.bed, b.bed);
}

TEST(OamdSerializer, RecordsWithAllElementsComeBack)
{
    EXPECT_EQ(zep_omc_int_oamdi_get_max_bitstream_size({16, 8}), 2073u);
    test::Random random(2);
    for (const oamdi_init_info limits : {oamdi_init_info{16, 8}, {159, 3}}) {
        Record original(limits), parsed(limits);
        for (int round = 0; round < 300 && !HasFailure(); ++round) {
            SCOPED_TRACE(round);
            randomise(*original, random);
            const test::Bytes payload = serialize(*original);
            ASSERT_TRUE(parsed.parse(payload));
            EXPECT_EQ(zep_omc_int_oamdi_get_bitstream_size(*original, {true}), payload.size());
            expect_same(*original, *parsed);
        }
    }
}

TEST(OamdSerializer, PicksTheShortForms)
{
    Record record;
    ASSERT_TRUE(record.parse(test::write_oamd(
        {.updates = {{{{0, 0, 0}}, 0, 1000}, {{{0, 0, 0}}, 32, 512}, {{{3 / 62.0, 0, 0}}, 64, 700}},
         .bed = 0,
         .sample_offset = 16})));
    for (uint32_t block = 0; block < 3; ++block) record.info(0, block).gain = 4200;

    test::BitString body;
    body.put(0, 1).put(0b01'01'010, 7);
    body.put(0, 6).put(0b11'1'0110, 7).put(1, 6).put(0b01, 2).put(2, 6).put(0b11'0, 3).put(700, 11);
    body.put(1, 1);
    body.put(0b0'00'1, 4).put(0, 12).put(0b1'0000'0'000'1'00'0'0'0, 15);
    body.put(0b0'10'10'0, 6);
    body.put(0b0'10'11'0001'1'011'000'000'0'0'0, 22);
    test::BitString expected;
    expected.put(0b00'00000'1'0'0'0001, 14).append(test::oamd_element(1, body));
    EXPECT_EQ(serialize(*record), expected.bytes());
}

TEST(OamdSerializer, CountsFromThirtyTwoObjectsOnTakeTheEscape)
{
    const struct {
        uint16_t objects;
        uint32_t field;
        uint32_t field_bits;
    } cases[] = {{31, 30, 5}, {32, 31 << 7, 12}, {159, 31 << 7 | 127, 12}};
    for (const auto& test : cases) {
        Record record({159, 1});
        oamdi_prog_assign program;
        program.dynamic_object_count = test.objects;
        ASSERT_EQ(zep_omc_int_oamdi_set_prog_assign(*record, program), kOamdOk);
        // Version, object count, dynamic objects only without an LFE, no alternate data and no
        // elements.
        test::BitString expected;
        expected.put(0, 2).put(test.field, test.field_bits).put(0b10, 2).put(0, 1).put(0, 4);
        EXPECT_EQ(serialize(*record), expected.bytes()) << test.objects;
    }
}

TEST(OamdSerializer, SplitsVariableLengthValuesIntoGroups)
{
    constexpr uint32_t kUnwritten = 99;
    constexpr uint32_t kFits = kOamdOk;
    constexpr uint32_t kTooLong = kOamdFailed;
    const struct {
        int64_t value;
        uint32_t max_groups;
        uint32_t result;
        VariableGroups groups;
        VariableGroups continues;
    } cases[] = {
        {20, 4, kFits, {0, 4, kUnwritten, kUnwritten}, {1, 0, kUnwritten, kUnwritten}},
        {15,
         4,
         kFits,
         {15, kUnwritten, kUnwritten, kUnwritten},
         {0, kUnwritten, kUnwritten, kUnwritten}},
        {271, 4, kFits, {15, 15, kUnwritten, kUnwritten}, {1, 0, kUnwritten, kUnwritten}},
        {272, 4, kFits, {0, 0, 0, kUnwritten}, {1, 1, 0, kUnwritten}},
        {69903, 4, kFits, {15, 15, 15, 15}, {1, 1, 1, 0}},
        // Too long: the groups found within the limit are still given.
        {69904, 4, kTooLong, {0, 0, 0, 0}, {1, 1, 1, 0}},
        {69904, 9, kTooLong, {0, 0, 0, 0}, {1, 1, 1, 0}},
        {272, 2, kTooLong, {0, 0, kUnwritten, kUnwritten}, {1, 0, kUnwritten, kUnwritten}},
        {5,
         0,
         kTooLong,
         {kUnwritten, kUnwritten, kUnwritten, kUnwritten},
         {kUnwritten, kUnwritten, kUnwritten, kUnwritten}},
        {-1,
         4,
         kFits,
         {kUnwritten, kUnwritten, kUnwritten, kUnwritten},
         {kUnwritten, kUnwritten, kUnwritten, kUnwritten}},
    };
    for (const auto& test : cases) {
        VariableGroups groups;
        VariableGroups continues;
        groups.fill(kUnwritten);
        continues.fill(kUnwritten);
        EXPECT_EQ(zep_omc_int_oamdi_calc_variable_bits_max(test.value, 4, test.max_groups, groups,
                                                           continues),
                  test.result)
            << test.value << " in " << test.max_groups;
        EXPECT_EQ(groups, test.groups) << test.value << " in " << test.max_groups;
        EXPECT_EQ(continues, test.continues) << test.value << " in " << test.max_groups;
    }
}

TEST(OamdSerializer, RefusesWhatHasNoCode)
{
    const test::Bytes payload = test::write_oamd({.updates = {{{{}}}}, .bed = 0xC3F});
    const auto mix = [](oamdi_ctx & record) -> auto&
    {
        return record.bed.mix;
    };
    const std::function<void(oamdi_ctx&)> faults[] = {
        [](oamdi_ctx& record) { record.timing.sample_offset = 32; },
        [](oamdi_ctx& record) { record.timing.updates[0].offset_factor = 64; },
        [](oamdi_ctx& record) { record.timing.updates[0].ramp_duration = 2049; },
        [](oamdi_ctx& record) { record.timing.block_count = 0; },
        [&](oamdi_ctx& record) { mix(record).centre = 7; },
        [&](oamdi_ctx& record) { mix(record).surround = 1; },
        [&](oamdi_ctx& record) { mix(record).top_side.with_rears.front = 3; },
        [&](oamdi_ctx& record) { mix(record).top_side.without_rears.front = 3; },
    };
    Record record;
    for (const auto& fault : faults) {
        ASSERT_TRUE(record.parse(payload));
        zep_omc_int_oamdi_set_has_oa_element_bed_object(*record, true);
        record->bed.active = true;
        ASSERT_FALSE(serialize(*record).empty());
        fault(*record);
        EXPECT_TRUE(serialize(*record).empty()) << &fault - faults;
        EXPECT_EQ(zep_omc_int_oamdi_get_bitstream_size(*record, {}), 0u);
    }

    ASSERT_TRUE(record.parse(payload));
    test::Bytes one_short(serialize(*record).size() - 1, 0xFF);
    EXPECT_EQ(zep_omc_int_oamdi_to_bitstream(*record, {}, one_short.size(), one_short.data()), 0u);
    EXPECT_EQ(one_short, test::Bytes(one_short.size()));
}

}  // namespace
}  // namespace omc
