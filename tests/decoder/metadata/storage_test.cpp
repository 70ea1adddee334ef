/*
 * Runs the metadata storage code up to its limits: bit cursors over a byte array, an arena, a list
 * of serialised payloads kept in one fixed region, and the sizing of instance blocks. The bit
 * stream is compared with bytes from test::BitString, and the payload list with a deque that
 * mirrors it. Calls that must fail are checked by their result as well as by what they leave
 * behind.
 */
#include <gtest/gtest.h>

#include <deque>

#include "decoder/metadata/container/bit_stream.h"
#include "decoder/metadata/container/writer.h"
#include "decoder/metadata/framework/payload_buffer.h"
#include "tests/decoder/metadata/fixtures.h"

namespace omc {
namespace {

using test::Bytes;

TEST(BitStream, CarriesFieldsOfEveryWidthAndStopsAtItsEnd)
{
    constexpr uint64_t kPattern = 0xD1B54A32D192ED03;
    for (unsigned width = 0; width <= 64; ++width) {
        SCOPED_TRACE(width);
        const Bytes expected = test::BitString().put(5, 3).put(kPattern, width).bytes();
        Bytes bytes(expected.size(), 0xFF);
        pym_brw out;
        zep_omc_int_pym_brw_init(out, bytes.data(), 3 + width);
        // Copied before the first write, so it stands at bit 0 and reads back what out writes.
        pym_brw in = out;
        zep_omc_int_pym_brw_write(out, 5, 3);
        // The write also clears the five bits behind its field, which were ones before.
        EXPECT_EQ(bytes[0], 0xA0);
        EXPECT_EQ(zep_omc_int_pym_brw_write(out, kPattern, width), PymResult::ok);
        EXPECT_EQ(zep_omc_int_pym_brw_write(out, 1, 1), PymResult::no_room);
        EXPECT_EQ(bytes, expected);

        uint64_t value = 0;
        zep_omc_int_pym_brw_read(in, 3, value);
        // At width 64 this asks for 65 bits, more than value can hold, and that is reported rather
        // than the lack of room.
        EXPECT_EQ(zep_omc_int_pym_brw_read(in, width + 1, value),
                  width == 64 ? PymResult::bad_argument : PymResult::no_room);
        EXPECT_EQ(zep_omc_int_pym_brw_peek(in, width, value), PymResult::ok);
        EXPECT_EQ(value, width == 0 ? 0 : kPattern << (64 - width) >> (64 - width));
        EXPECT_EQ(zep_omc_int_pym_brw_skip(in, width + 8), PymResult::no_room);
        // Skipping goes by whole bytes: 12 bits are refused and remain, 16 are passed over.
        EXPECT_EQ(zep_omc_int_pym_brw_skip(in, width),
                  width % 8 ? PymResult::bad_argument : PymResult::ok);
        EXPECT_EQ(in.remaining(), width % 8 ? width : 0);
    }
}

TEST(Arena, AlignsAndNeverHandsOutMoreThanItHas)
{
    const test::GuardedMemory block(100, 0, 3);
    pym_arena arena;
    zep_omc_int_pym_mem_init(arena, block.data(), 100);
    // The block starts 3 bytes past a multiple of 8, so the first aligned address is 5 bytes in.
    // The single byte takes up 8, which makes 13 used and leaves 87.
    EXPECT_EQ(zep_omc_int_pym_malloc(arena, 1, 0), block.data<uint8_t>() + 5);
    EXPECT_EQ(zep_omc_int_pym_mem_size(arena), 13u);
    // The last two arguments count together: 80 + 1 rounds up to 88 and does not fit, while 79 + 1
    // is 80 and does. 9 + UINT64_MAX would wrap to 8 and seem to fit.
    EXPECT_EQ(zep_omc_int_pym_malloc(arena, 80, 1), nullptr);
    EXPECT_EQ(zep_omc_int_pym_malloc(arena, 9, UINT64_MAX), nullptr);
    EXPECT_NE(zep_omc_int_pym_malloc(arena, 79, 1), nullptr);

    zep_omc_int_pym_mem_init(arena, block.data(), 2);
    EXPECT_EQ(zep_omc_int_pym_malloc(arena, 1, 0), nullptr);
}

TEST(PayloadBuffer, KeepsTheNewestPayloadsIntactAsItWraps)
{
    constexpr size_t kRegion = 603;
    const test::GuardedMemory region(kRegion, 0xFF, 3);
    pym_list buffer;
    zep_omc_int_pym_pb_init(buffer, region.data(), kRegion);
    std::deque<Bytes> model;  // newest first
    test::Random random(1);
    for (uint64_t round = 1; round < 3000; ++round) {
        size_t at_least = 0;
        if (round % 4 == 0) {
            zep_omc_int_pym_pb_remove(buffer);
            if (!model.empty()) model.pop_front();
            // Removal takes the newest entry and evicts nothing, so the rest of the model must
            // still be there.
            at_least = model.size();
        } else {
            const Bytes bytes(random.between(0, 60), static_cast<uint8_t>(round));
            const test::Set set({{.id = round, .bytes = bytes}});
            Bytes serialised((zep_omc_int_pym_get_payload_size(*set.payloads[0]) + 7) / 8);
            pym_brw stream = open_bit_stream(serialised);
            BitSink out(&stream);
            zep_omc_int_pym_write_payload(*set.payloads[0], out);
            model.push_front(serialised);
            zep_omc_int_pym_pb_insert(buffer, *set.payloads[0]);
            // An insert may push out old entries, but the two newest have to survive.
            at_least = std::min<size_t>(model.size(), 2);
        }
        size_t count = 0;
        for (auto* entry = zep_omc_int_pym_pb_get_newest(buffer); entry; entry = entry->older) {
            ASSERT_EQ(Bytes(entry->data, entry->data + entry->capacity), model.at(count++))
                << round;
        }
        ASSERT_GE(count, at_least) << round;
        // Evicted payloads are the oldest, at the back, and dropping them keeps the model in step.
        model.resize(count);
    }
    zep_omc_int_pym_pb_insert(buffer, *test::Set({{.bytes = Bytes(kRegion)}}).payloads[0]);
    EXPECT_TRUE(zep_omc_int_pym_ll_empty(buffer));
}

TEST(Instance, IsSizedByModeAndRefusesBlocksThatAreTooSmall)
{
    const uint32_t parameter = 5;
    // In the first three rows the instance size is 64 + 72 * keys + 64 * depth, so 64 + 144 + 192
    // = 400 in the second. The work size of the third is 4 * 1017.
    const struct {
        PymMode mode;
        uint32_t depth, keys;
        uint64_t instance_size, work_size;
    } cases[]{{PymMode::parse, 0, 2, 208, 32},
              {PymMode::write, 3, 2, 400, 4064},
              {PymMode::write, 0, 1017, 73288, 4068},
              {PymMode::reserved, 0, 2, 24, 320}};
    pym_handle handle;
    for (const auto& c : cases) {
        EXPECT_EQ(zep_omc_int_pym_query_mem(c.mode, c.depth, &parameter, c.keys, handle),
                  PymResult::ok);
        EXPECT_EQ(handle.instance_size, c.instance_size);
        EXPECT_EQ(handle.work_size, c.work_size);
    }
    EXPECT_EQ(zep_omc_int_pym_query_mem(PymMode{3}, 0, nullptr, 2, handle),
              PymResult::inconsistent);
    EXPECT_EQ(zep_omc_int_pym_query_mem(PymMode::reserved, 0, nullptr, 2, handle),
              PymResult::bad_argument);
    EXPECT_EQ(instance_of(test::Framework(PymMode::reserved).handle), nullptr);
    EXPECT_EQ(zep_omc_int_pym_init(test::Framework(PymMode::parse).handle, PymMode::parse, 1,
                                   nullptr, library_key_table()),
              PymResult::no_room);
}

}  // namespace
}  // namespace omc
