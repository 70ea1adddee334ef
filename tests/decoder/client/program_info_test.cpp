/*
 * Checks the program information parser at three levels: finding the payload in an EMDF container,
 * reading numbers of variable length, and picking the profile out of the payload's bits. The
 * inputs are written bit by bit, so that each can end or overflow at a chosen place. The levels
 * are tested apart: the profile test makes its own bits and does not go through a container.
 */
#include "decoder/client/program_info.h"

#include <gtest/gtest.h>

#include "tests/support/scoped_platform.h"
#include "tests/support/stream/emdf_writer.h"

namespace omc {
namespace {

using test::BitString;
using test::Bytes;

Bytes container_of(std::vector<test::EmdfPayload> payloads)
{
    return test::emdf_payload_list({.payloads = payloads, .key_id = 9}).bytes();
}

std::optional<Bytes> program_info_of(std::span<const uint8_t> container)
{
    ProgramInfoBytes payload{};
    uint32_t size = 0;
    // A payload that is found but empty gives empty Bytes, which the tests tell apart from
    // std::nullopt for a parser that failed.
    if (pym_parser_get_pi_pd(payload, size, container) != 0) return std::nullopt;
    return Bytes(payload.begin(), payload.begin() + size);
}

TEST(ProgramInfo, FindsTheFirstPayloadWithinTheBytesGiven)
{
    const test::LogCapture log;
    // The large id and the optional fields have to be skipped correctly, or the payload behind
    // this one is not found.
    const test::EmdfPayload other{.id = 40, .bytes = {1, 2, 3}, .smploffst = 5000, .groupid = 9};
    const Bytes container =
        container_of({other, {.id = 2, .bytes = {4, 5}, .frame_aligned = true}, {.id = 2}});
    EXPECT_EQ(program_info_of(container), (Bytes{4, 5}));
    const size_t needed = container_of({other}).size() + 3;
    // Each prefix is copied to a vector of its own length, so the parser cannot find the missing
    // bytes just behind the end. These failures log nothing, unlike the oversized payload below.
    for (size_t size = 0; size < needed; ++size) {
        EXPECT_EQ(program_info_of(Bytes(container.begin(), container.begin() + size)),
                  std::nullopt);
    }
    EXPECT_EQ(program_info_of(container_of({{.id = 2}})), Bytes{});
    EXPECT_EQ(program_info_of(container_of({other})), std::nullopt);
    EXPECT_EQ(log.text(), "");
    EXPECT_EQ(program_info_of(container_of({{.id = 2, .bytes = Bytes(9)}})), std::nullopt);
    EXPECT_EQ(log.text(), "pym_parser: PYM payload size is out of limitation !\n");
}

TEST(ProgramInfo, VariableBitsDoNotWrap)
{
    // Groups of 2 bits, each followed by a flag for more: 01 1 gives 1, which the flag turns into
    // (1 + 1) * 4 = 8, and 10 0 adds 2 and ends at 10.
    const Bytes small = BitString().put(0b011100, 6).bytes();
    // In groups of 8 bits the flags at bits 8, 17, 26, 35, 44 and 53 are 1 and the one at bit 62
    // is 0. The number thus ends inside the buffer, and it fails because its 56 bits outgrow the
    // 32 of the value, not for want of input.
    const Bytes huge(8, 0xFF - 2);
    uint32_t value = 0;
    pym_bit_reader reader = open_bit_reader(small);
    EXPECT_EQ(variable_bitbuf_safe_read(reader, 2, value), 0);
    EXPECT_EQ(value, 10u);
    reader = open_bit_reader(huge);
    EXPECT_EQ(variable_bitbuf_safe_read(reader, 8, value), kPymParserFailed);
}

TEST(ProgramInfo, ReadsTheProfileBehindTheOptionalFields)
{
    const auto with_profile = [](BitString bits) { return bits.put(1, 1).put(5, 3).put(0, 3); };
    // In the fourth case the profile's flag is 0, so the ones behind it must not be read as a
    // profile. The fifth has 4 + 5 + 1 + 1 + 3 = 14 bits, padded to 16: the profile itself is
    // there, but only two of the three bits after it.
    const std::pair<BitString, int> cases[]{
        {with_profile(BitString().put(0, 6)), 5},
        {with_profile(BitString().put(0x3F, 6).put(0x1FFFF, 17).put(0x1F, 5).put(0x3F, 6)), 5},
        {with_profile(BitString().put(0, 4).put(0x1F, 5).put(0, 1)), 5},
        {BitString().put(0, 7).put(0x3F, 6), -1},
        {BitString().put(0, 4).put(0x1F, 5).put(0, 1).put(1, 1).put(5, 3), -1},  // ends too early
        {BitString(), -1},
    };
    for (const auto& [bits, profile] : cases)
        EXPECT_EQ(pym_parser_get_dyn_rng_prof(bits.bytes()), profile);
}

}  // namespace
}  // namespace omc
