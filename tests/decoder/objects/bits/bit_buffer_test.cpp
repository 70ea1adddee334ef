/*
 * Compares the bit buffer's readers and writer with the separate test::BitString and then probes
 * their behaviour at the ends. Copies of a tqs_bitbuf share the bytes but carry their own
 * position, which lets several read forms start at the same field. Past the end, the safe read
 * refuses, the plain one pads with zeros and the fast peek returns whatever the byte holds.
 */
#include "decoder/objects/bits/bit_buffer.h"

#include <gtest/gtest.h>

#include "tests/support/bit_string.h"
#include "tests/support/signals.h"

namespace omc {
namespace {

TEST(BitBuffer, EveryFormAgreesWithAnIndependentWriter)
{
    test::Random random(1);
    test::BitString truth;
    std::vector<std::pair<uint64_t, uint32_t>> fields;
    for (int i = 0; i < 400; ++i) {
        const uint32_t count = random.between(1, 64);
        // count is at least 1, so the shift stays below 64, and the value has no bits above its
        // field.
        fields.emplace_back((uint64_t{random.next()} << 32 | random.next()) >> (64 - count), count);
        truth.put(fields.back().first, count);
    }

    test::Bytes written(truth.bytes().size());
    tqs_bitbuf out, in;
    zep_omc_int_tqs_bitbuf_init(out, written.data(), truth.size());
    zep_omc_int_tqs_bitbuf_init(in, truth.bytes().data(), truth.size());
    for (const auto& [value, count] : fields) {
        ASSERT_EQ(zep_omc_int_tqs_bitbuf_write_long(out, value, count), kBitbufDone);
        // in reads the bytes of truth, not those of out, so a mistake shared by writer and reader
        // would still show.
        tqs_bitbuf fast = in, safe = in;
        uint64_t field = 0;
        if (count <= 32) {
            uint32_t plain = 0;
            ASSERT_EQ(zep_omc_int_tqs_bitbuf_safe_read(safe, count, plain), kBitbufDone);
            field = plain;
            ASSERT_EQ(zep_omc_int_tqs_bitbuf_fast_read(fast, count), value);
            ASSERT_EQ(zep_omc_int_tqs_bitbuf_read(in, count), value);
        } else {
            ASSERT_EQ(zep_omc_int_tqs_bitbuf_safe_read_long(safe, count, field), kBitbufDone);
            ASSERT_EQ(zep_omc_int_tqs_bitbuf_fast_read_long(fast, count), value);
            ASSERT_EQ(zep_omc_int_tqs_bitbuf_read_long(in, count), value);
        }
        ASSERT_EQ(field, value);
        for (const tqs_bitbuf& bits : {in, fast, safe}) ASSERT_EQ(bits.position, out.position);
    }
    EXPECT_EQ(written, truth.bytes());
    EXPECT_EQ(zep_omc_int_tqs_bitbuf_get_bits_left(in), 0);
}

TEST(BitBuffer, TheThreeReadsDifferAtTheEnd)
{
    const uint8_t byte = 0b101'11111;
    tqs_bitbuf bits;
    zep_omc_int_tqs_bitbuf_init(bits, &byte, 3);
    uint32_t field = 77;
    EXPECT_EQ(zep_omc_int_tqs_bitbuf_safe_read(bits, 8, field), kBitbufRefused);
    EXPECT_EQ(field, 77u);
    EXPECT_EQ(zep_omc_int_tqs_bitbuf_fast_peek(bits, 8), byte);
    EXPECT_EQ(zep_omc_int_tqs_bitbuf_peek_long(bits, 64), uint64_t{0b101} << 61);
    // The three bits 101 and five zeros. The position moves by the full 8 and so ends up 5 beyond
    // the end.
    EXPECT_EQ(zep_omc_int_tqs_bitbuf_read(bits, 8), 0xA0u);
    EXPECT_EQ(zep_omc_int_tqs_bitbuf_get_bits_left(bits), -5);
    EXPECT_EQ(zep_omc_int_tqs_bitbuf_read(bits, 32), 0u);
}

TEST(BitBuffer, GuardedMovesAndWritesStayInside)
{
    uint8_t byte = 0xFF;
    tqs_bitbuf bits;
    zep_omc_int_tqs_bitbuf_init(bits, &byte, 7);
    EXPECT_EQ(zep_omc_int_tqs_bitbuf_align(bits), kBitbufDone);
    EXPECT_EQ(zep_omc_int_tqs_bitbuf_skip(bits, 2), kBitbufDone);
    // 2 - 3 lies before the start, and 2 + 6 = 8 beyond the 7 bits. Refused calls do not move, so
    // the write below still lands on bits 2 to 4 and turns 11111111 into 11101111.
    EXPECT_EQ(zep_omc_int_tqs_bitbuf_skip(bits, -3), kBitbufRefused);
    EXPECT_EQ(zep_omc_int_tqs_bitbuf_skip(bits, 6), kBitbufRefused);
    EXPECT_EQ(zep_omc_int_tqs_bitbuf_write(bits, 0, 6), kBitbufRefused);
    EXPECT_EQ(zep_omc_int_tqs_bitbuf_write(bits, 5, 3), kBitbufDone);
    EXPECT_EQ(byte, 0xEF);
    // The next byte boundary, 8, is past the end, whereas 7 is a legal position because the end
    // itself may be reached.
    EXPECT_EQ(zep_omc_int_tqs_bitbuf_align(bits), kBitbufRefused);
    EXPECT_EQ(zep_omc_int_tqs_bitbuf_set_abs_pos(bits, 8), kBitbufRefused);
    EXPECT_EQ(zep_omc_int_tqs_bitbuf_get_abs_pos(bits), 5u);
    EXPECT_EQ(zep_omc_int_tqs_bitbuf_set_abs_pos(bits, 7), kBitbufDone);
    EXPECT_EQ(zep_omc_int_tqs_bitbuf_skip(bits, -7), kBitbufDone);
    EXPECT_EQ(zep_omc_int_tqs_bitbuf_get_bits_left(bits), 7);
}

}  // namespace
}  // namespace omc
