/*
 * Tests how loudness payloads are read, packed and written, and how a reader picks them from
 * metadata sets. A Codec owns the memory that the calls work on, and most writer tests judge what
 * one Codec sends by what another one reads. The boundary and the schedule of values live in that
 * memory and carry over from frame to frame, which makes the order of calls matter. The fixture
 * near the end puts a loudness reader on top of a Codec and feeds it whole sets.
 */
#include <gtest/gtest.h>

#include <map>

#include "decoder/metadata/loudness/codec.h"
#include "decoder/metadata/loudness/reader.h"
#include "tests/decoder/metadata/fixtures.h"

namespace omc {
namespace {

using test::BitString;
using test::Bytes;
using Ids = std::vector<uint64_t>;

// In bits: version 00, no option code, type 0001 with flags 1 and 0, integrated loudness 1 and
// 1000110 (70 - 116 = -46), two absent values, true peak 1 and 01110000 (112 - 116 = -4), no
// downmix offset, then the boundary as 1, 0001 and 1 for a count of +8, without an offset.
const Bytes kExample{0x03, 0x63, 0x17, 0x04, 0x60};
constexpr dil_md kExampleValues{.type_code = 1,
                                .type_flag_1 = 1,
                                .type_flag_2 = 0,
                                .integrated_loudness_1 = -46,
                                .true_peak = -4};

class Codec {
public:
    Codec() { EXPECT_EQ(zep_omc_int_dil_open(memory()), DilResult::ok); }

    void* memory() const { return block_.data(); }

    DilResult read(Bytes bytes)
    {
        const DilResult result = zep_omc_int_dil_read(
            memory(), {.id = 1, .size = bytes.size(), .bytes = bytes.data()}, values);
        // The boundary is not among the values: the codec's memory holds it, and it is fetched
        // from there even if the read failed.
        zep_omc_int_dil_get_pgm_bnd(memory(), boundary);
        return result;
    }

    // A frame of 1536 samples.
    Bytes write(dil_md supplied, uint64_t sample_offset = 0)
    {
        // Filled with ones, so that a bit the writer fails to clear shows up when the payload is
        // read back.
        Bytes buffer(kMaxLoudnessPayloadBytes, 0xFF);
        EXPECT_EQ(zep_omc_int_dil_write(memory(), supplied, 1536, payload, sample_offset, buffer),
                  DilResult::ok);
        buffer.resize(payload.size);
        return buffer;
    }

    dil_md values;
    ProgramBoundary boundary;
    pym_payload payload;

private:
    static uint64_t size()
    {
        uint64_t bytes = 0;
        zep_omc_int_intloud_query_mem(bytes);
        return bytes;
    }

    test::GuardedMemory block_{size(), 0x01, 1};
};

TEST(LoudnessPayload, IsReadFieldByField)
{
    // Two version bits, no option code, type code 0, which brings no flags, and five absent
    // values. The next bit is the boundary's flag.
    const BitString nothing = BitString().put(0, 12);
    const auto after_nothing = [&](const BitString& rest) {
        return BitString(nothing).append(rest).bytes();
    };
    const Bytes everything = BitString()
                                 .put(3, 2)
                                 .put(0, 4)
                                 .put(0b1'110, 4)
                                 .put(0b1111'01, 6)
                                 .put(128, 8)
                                 .put(255, 8)
                                 .put(256, 9)
                                 .put(511, 9)
                                 .put(32, 6)
                                 .put(0b1'01'0'1, 5)
                                 .put(2047, 11)
                                 .bytes();
    // A boundary count is sent as a power of two, 01 for 2 and 0001 for 8, followed by a sign bit.
    // Forty zeros before the one are still well formed but give a count of 0, whereas an absent
    // count reads as -2049. A downmix code of 0 reads as -15, and 31 reads as 0.
    const struct {
        Bytes bytes;
        dil_md values;
        int count, offset;
    } cases[]{{everything, {6, 15, 0, 1, -116, 11, -232, 139, -15}, -2, 2047},
              {kExample, kExampleValues, 8, 0},
              {BitString().put(0, 11).put(0b1'11111'0, 7).bytes(),
               {.type_code = 0, .downmix_offset = 0},
               -2049,
               0},
              {after_nothing(BitString().put(1, 1).put(1, 41).put(2, 2)), {.type_code = 0}, 0, 0}};
    Codec codec;
    for (const auto& c : cases) {
        ASSERT_EQ(codec.read(c.bytes), DilResult::ok);
        EXPECT_EQ(codec.values, c.values);
        EXPECT_EQ(codec.boundary.count, c.count);
        EXPECT_EQ(codec.boundary.offset, c.offset);
        for (size_t size = 0; size < c.bytes.size(); ++size) {
            EXPECT_EQ(Codec().read({c.bytes.begin(), c.bytes.begin() + size}),
                      DilResult::truncated);
        }
    }
    EXPECT_EQ(codec.read(after_nothing(BitString().put(1, 1).put(0, 500))), DilResult::truncated);
    // 0xC4 begins with 11 and 0001. The fullest payload above also begins with 11 but goes on with
    // 0000, and is accepted.
    EXPECT_EQ(codec.read({0xC4, 0, 0}), DilResult::unsupported_version);
    EXPECT_EQ(zep_omc_int_dil_read(codec.memory(), {.id = 2}, codec.values),
              DilResult::not_loudness);
}

TEST(LoudnessPayload, WhateverIsReadPacksAgain)
{
    Bytes buffer(kMaxLoudnessPayloadBytes);
    pym_payload packed{.bytes = buffer.data()};
    const ProgramBoundary boundary{.count = 8};
    zep_omc_int_dil_pack(kExampleValues, packed, buffer.size(), &boundary);
    EXPECT_EQ(test::bytes_of(packed), kExample);

    test::Random random(1);
    Codec codec;
    for (int round = 0; round < 3000; ++round) {
        Bytes bytes(random.between(0, 12));
        for (uint8_t& byte : bytes) byte = static_cast<uint8_t>(random.next());
        if (codec.read(bytes) != DilResult::ok) continue;
        dil_md values = codec.values;
        ASSERT_EQ(zep_omc_int_dil_pack(values, packed, buffer.size(), nullptr), DilResult::ok);
        // A peak's eight bits can read as up to 255 - 116 = 139, but packing lowers anything above
        // 11 to 11.
        values.true_peak = std::min(values.true_peak, 11);
        ASSERT_EQ(codec.read(test::bytes_of(packed)), DilResult::ok);
        ASSERT_EQ(codec.values, values);
    }
}

TEST(LoudnessWriter, RefusesValuesWithTheFirstFaultsCode)
{
    // Empty values fail for want of a type code. Several other cases lie one step outside a range:
    // a three-bit option code ends at 7, short-term loudness ends at 255 - 232 = 23, and the
    // downmix offset starts at -15.
    const std::pair<dil_md, int> cases[]{
        {{}, -2},
        {{.option_code = 8, .type_code = 0}, -2},
        {{.type_code = 0, .type_flag_1 = 1, .type_flag_2 = 0}, -5},
        {{.type_code = 0, .type_flag_1 = 1}, -6},
        {{.type_code = 2}, -7},
        {{.type_code = 2, .type_flag_1 = -1, .type_flag_2 = 1}, -8},
        {{.option_code = -1, .type_code = 0}, -9},
        {{.type_code = 0, .true_peak = 12, .downmix_offset = -1024}, -9},
        {{.type_code = 0, .short_term_loudness = 24}, -16},
        {{.type_code = 0, .downmix_offset = -16}, -16},
    };
    Codec codec;
    Bytes buffer(kMaxLoudnessPayloadBytes);
    for (auto [values, result] : cases) {
        EXPECT_EQ(zep_omc_int_dil_write(codec.memory(), values, 1536, codec.payload, 0, buffer),
                  DilResult{result});
    }
    // These values were never filled in and would be refused like the first case, so the buffer's
    // size is checked before them.
    EXPECT_EQ(zep_omc_int_dil_write(codec.memory(), codec.values, 1536, codec.payload, 0,
                                    {buffer.data(), 10}),
              DilResult::buffer_too_small);
    EXPECT_EQ(zep_omc_int_dil_set_group_id(codec.memory(), -1), DilResult::negative_group_id);
    EXPECT_EQ(zep_omc_int_dil_set_codec_specific_id(codec.memory(), -1),
              DilResult::negative_codec_specific_id);
    EXPECT_EQ(zep_omc_int_dil_set_pgm_bnd_frm_cnt(codec.memory(), 2049),
              DilResult::bad_boundary_count);
    EXPECT_EQ(zep_omc_int_dil_set_pgm_bnd_frm_ofst(codec.memory(), 0),
              DilResult::bad_boundary_offset);
    EXPECT_EQ(zep_omc_int_dil_verify_pgm_bnd(codec.memory()), DilResult::bad_boundary_count);
    EXPECT_EQ(zep_omc_int_dil_reset(nullptr), DilResult::null_argument);
}

// Each frame supplies all the values, but a payload carries at most one of them besides the type
// code. Short-term loudness is due four frames after it was last sent, so 18 is followed by 22, 26
// and 30; the one due at 34 waits behind the others until 37.
TEST(LoudnessWriter, SendsOneDueValuePerFrame)
{
    // Of the values that are due together the short-term loudness comes last.
    std::map<int, dil_md> due{{16, {.option_code = 5}},
                              {17, {.true_peak = -1}},
                              {18, {.short_term_loudness = -18}},
                              {32, {.integrated_loudness_2 = -32}},
                              {33, {.integrated_loudness_1 = -33}},
                              {34, {.downmix_offset = 3}},
                              {35, {.option_code = 5}},
                              {36, {.true_peak = -18}},
                              {37, {.short_term_loudness = -37}}};
    for (const int frame : {4, 8, 12, 22, 26, 30}) due[frame].short_term_loudness = -frame;
    Codec writer;
    Codec reader;
    for (int frame = 1; frame <= 37; ++frame) {
        // The peak sent is the highest supplied since the last one went out: at frame 17 that is
        // frame 1's -1, and at frame 36 it is frame 18's -18.
        ASSERT_EQ(reader.read(writer.write({5, 0, -2, -2, -frame, -frame, -frame, -frame, 3})),
                  DilResult::ok);
        // Frames without an entry get one here, with nothing but the type code.
        due[frame].type_code = 0;
        EXPECT_EQ(reader.values, due[frame]) << frame;
        EXPECT_FALSE(reader.boundary.has_count());
    }
}

TEST(LoudnessWriter, AnnouncesABoundaryAtPowersOfTwoAndDescribesItsPayload)
{
    Codec writer;
    zep_omc_int_dil_set_pgm_bnd_frm_cnt(writer.memory(), 6);
    zep_omc_int_dil_set_pgm_bnd_frm_ofst(writer.memory(), 77);
    zep_omc_int_dil_set_group_id(writer.memory(), 4);
    // The reset drops the group id but keeps the boundary, as the checks below show.
    zep_omc_int_dil_reset(writer.memory());
    Codec reader;
    std::vector<int> sent;
    for (int frame = 0; frame < 10; ++frame) {
        reader.read(writer.write({.type_code = 0, .short_term_loudness = -99}, 1536));
        sent.push_back(reader.boundary.has_count() ? reader.boundary.count
                                                   : reader.values.short_term_loudness);
    }
    // The count drops by one before each frame is sent, running from 5 down to -4, and goes out
    // when its size is a power of two. An absent short-term loudness reads as -512. It is due in
    // the fourth frame but gives way to the counts 2 and 1, so -99 arrives in the sixth.
    EXPECT_EQ(sent, (std::vector{-512, 4, -512, 2, 1, -99, -1, -2, -512, -4}));
    EXPECT_EQ(reader.boundary.offset, 77);

    const pym_payload& payload = writer.payload;
    EXPECT_EQ(std::tuple(payload.id, payload.flags, payload.proc_allowed, payload.smploffst,
                         payload.duration),
              std::tuple(1u, 10u, 1, 1536u, 1536u));
    EXPECT_FALSE(payload.groupide || payload.codecdatae);
    zep_omc_int_dil_set_group_id(writer.memory(), 4);
    zep_omc_int_dil_set_codec_specific_id(writer.memory(), 0x123);
    // An offset of 1537 lies past the frame's 1536 samples and is not sent, while 1536 was. Of the
    // codec specific id 0x123 the low byte remains.
    writer.write({.type_code = 0}, 1537);
    EXPECT_EQ(std::tuple(payload.smploffste, payload.groupid, payload.codecdata),
              std::tuple(false, 4u, 0x23));
}

class LoudnessReader : public testing::Test {
protected:
    LoudnessReader() { zep_omc_int_intloud_open(reader, codec_.memory()); }

    // Its only value is a short-term loudness.
    static test::EmdfPayload short_term(int value, std::optional<int> priority = {})
    {
        // Nine bits lead up to the short-term loudness: version, option flag, type code and two
        // absent values. 256 is its presence flag and 232 the bias, so -1 is sent as 487.
        return {.bytes = BitString().put(0, 9).put(256 + 232 + value, 9).put(0, 3).bytes(),
                .frame_aligned = priority.has_value(),
                .priority = priority.value_or(0)};
    }

    LoudnessStatus process(const LoudnessInput& input)
    {
        LoudnessStatus status{9};
        EXPECT_EQ(zep_omc_int_intloud_dec_process(input, reader, status), IntloudResult::ok);
        return status;
    }

    LoudnessStatus process(test::Set&& main)
    {
        return process({.main_valid = true, .main = &main});
    }

    intloud_ctx reader;

private:
    Codec codec_;
};

TEST_F(LoudnessReader, ChoosesByProgramThenByPriority)
{
    // The lowest priority number wins and the first payload wins a tie, hence -3 over -2 and -4. A
    // payload without a priority counts as 32 and loses to those; id 2 is passed over.
    test::Set main({short_term(-1),
                    {.id = 2, .frame_aligned = true},
                    short_term(-2, 5),
                    short_term(-3, 2),
                    short_term(-4, 2)});
    test::Set associated({short_term(-5)});
    // A valid associated set supplies the value unless the path flag is set; then the value comes
    // from the main set again, but under another source.
    const struct {
        bool associated_valid, associated_path;
        int value, source;
        uint32_t priority;
    } cases[]{{false, false, -3, 0, 2}, {true, false, -5, 1, 32}, {true, true, -3, 2, 2}};
    for (const auto& c : cases) {
        EXPECT_EQ(process({false, true, c.associated_valid, c.associated_path, &main, &associated}),
                  LoudnessStatus::valid);
        EXPECT_EQ(reader.values.short_term_loudness, c.value);
        EXPECT_EQ(reader.source, LoudnessSource{c.source});
        EXPECT_EQ(reader.priority, c.priority);
        EXPECT_EQ(reader.has_priority, c.priority != 32);
    }
    EXPECT_EQ(process({.main = &main, .associated = &associated}), LoudnessStatus::none);
}

TEST_F(LoudnessReader, KeepsValuesUntilTheyCeaseToApply)
{
    ASSERT_EQ(process(test::Set({{.bytes = kExample, .smploffst = 288}})), LoudnessStatus::valid);
    EXPECT_EQ(reader.values, kExampleValues);
    EXPECT_EQ(reader.sample_offset, 288);
    EXPECT_TRUE(reader.updated && reader.present.type_flags && !reader.present.option_code);

    ASSERT_EQ(process(test::Set({short_term(-9)})), LoudnessStatus::valid);
    // The presence flags describe the latest payload alone, while the values accumulate: type code
    // 1 and the earlier loudness survive a payload of type 0.
    EXPECT_EQ(reader.present.loudness, (std::array{false, false, true, false, false}));
    dil_md merged = kExampleValues;
    merged.short_term_loudness = -9;
    // The cut payload holds an integrated loudness of 126 - 116 = 10 before it ends inside the
    // peak, and even that must not reach the kept values.
    const std::pair<std::vector<test::EmdfPayload>, LoudnessStatus> without_news[]{
        {{{.bytes = {0, 0}}}, LoudnessStatus::valid},
        {{{.bytes = {0x03, 0x7F, 0x17}}}, LoudnessStatus::invalid},
        {{}, LoudnessStatus::none}};
    for (const auto& [payloads, status] : without_news) {
        EXPECT_EQ(process(test::Set(payloads)), status);
        EXPECT_EQ(reader.values, merged);
        EXPECT_FALSE(reader.updated);
    }

    // The input's first flag makes loudness not applicable: the values are cleared and loudness
    // payloads are taken out of the sets, though the associated set is left alone when the path
    // flag is set. The sets are built anew each time because the call edits them.
    for (const bool associated_path : {false, true}) {
        test::Set main({short_term(-1), {.id = 2}, short_term(-2)});
        test::Set associated({short_term(-5)});
        EXPECT_EQ(process({true, true, true, associated_path, &main, &associated}),
                  LoudnessStatus::not_applicable);
        EXPECT_EQ(test::ids_of(main), Ids{2});
        EXPECT_EQ(associated.payload_count, associated_path ? 1u : 0u);
        EXPECT_EQ(reader.values, dil_md{});
        EXPECT_EQ(reader.updated, !associated_path);  // only the first time
    }
}

}  // namespace
}  // namespace omc
