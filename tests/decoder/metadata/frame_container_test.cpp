/*
 * Checks containers by themselves, apart from any stream: reading, writing, and the tags that
 * protect them. Receiver and Sender wrap a parsing and a writing framework, and the expected bytes
 * come from the separate test writer and a reference HMAC. Both sides use the same kFrame as the
 * audio that a tag covers. Sender and Receiver keep state between calls, namely payloads that wait
 * for room and the history of digests, so the later tests depend on the order of their calls.
 */
#include "decoder/metadata/framework/frame_container.h"

#include <gtest/gtest.h>

#include "decoder/metadata/container/writer.h"
#include "tests/decoder/metadata/fixtures.h"
#include "tests/support/reference_hmac.h"

namespace omc {
namespace {

using test::BitString;
using test::Bytes;
using test::EmdfContainer;
using test::EmdfPayload;
using Ids = std::vector<uint64_t>;

const Bytes kFrame = test::counting_bytes(90);

struct Receiver {
    // Also checks that the container comes back as it was.
    PymResult read(const Bytes& container, const pym_byte_ranges& frame = {kFrame})
    {
        // The parser gets a copy that it may write to. The copy is gone when this returns, so
        // payload bytes that a test looks at afterwards have to be in the arena.
        Bytes copy = container;
        const PymResult result =
            zep_omc_int_pym_get_md(parser.handle, frame, copy, status, arena.memory);
        EXPECT_EQ(copy, container);
        return result;
    }

    test::Framework parser{PymMode::parse};
    test::Arena arena{};
    ProtectionStatus status = ProtectionStatus::none;
};

struct Sender {
    // Also checks that asking for the size first gives that size, and changes nothing.
    Bytes write(const pym_md_set& set, const BitBudget& budget, PymResult expected = PymResult::ok)
    {
        uint64_t announced = 0;
        uint64_t size = 0;
        // The capacity is in bits: 1000 bits take 125 bytes, and 300 bits take 38.
        Bytes buffer((budget.capacity + 7) / 8, 0xFF);
        EXPECT_EQ(
            zep_omc_int_pym_get_bitstream(writer.handle, budget, set, {kFrame}, {}, announced),
            expected);
        EXPECT_EQ(zep_omc_int_pym_get_bitstream(writer.handle, budget, set, {kFrame}, buffer, size),
                  expected);
        EXPECT_EQ(size, announced);
        buffer.resize(size);
        return buffer;
    }

    test::Framework writer{PymMode::write};
};

TEST(ReceivedContainer, IsReadAndAuthenticated)
{
    for (const size_t length : {1, 4, 16}) {
        const EmdfContainer container{
            .payloads = test::varied_payloads(), .key_id = length % 2, .primary_length = length};
        Bytes body = test::emdf_body(container, kFrame);
        Receiver receiver;
        ASSERT_EQ(receiver.read(body), PymResult::ok);
        EXPECT_EQ(receiver.status, ProtectionStatus::verified);
        EXPECT_EQ(test::serialised(receiver.arena.set()),
                  test::emdf_payload_list(container).bytes());
        EXPECT_EQ(receiver.arena.set().config.primary_length, length);

        // The padding is hashed as zeros, and gaps in the frame not at all.
        ASSERT_NE((test::emdf_payload_list(container).size() + 4) % 8, 0u);
        body.back() |= 1;
        Bytes longer = kFrame;
        longer.insert(longer.begin() + 10, 3, 0xEE);
        longer.push_back(0xEE);
        // Gaps end before their second number. The three bytes inserted at 10 fill 10 to 12, and
        // the one added at the end lands at 90 + 3 = 93.
        const ByteGap gaps[]{{10, 13}, {93, 94}};
        EXPECT_EQ(receiver.read(body, {longer, gaps}), PymResult::ok);

        EXPECT_EQ(receiver.read(body, {longer}), PymResult::protection_mismatch);
        EXPECT_EQ(receiver.status, ProtectionStatus::mismatch);
        // A mismatch also gives the arena back, so no payload of the refused container can be
        // reached.
        EXPECT_EQ(receiver.arena.set().payloads, nullptr);
        EXPECT_EQ(receiver.arena.memory.used, 0u);
    }
}

TEST(ReceivedContainer, FaultsHaveTheirCodes)
{
    const auto signed_as = [](const EmdfContainer& container) {
        return test::emdf_body(container, kFrame);
    };
    // Writes a header, id 1 and flags, then a payload size in groups of 8 bits, each followed by a
    // bit that says whether another comes. A group that continues counts one more before the
    // shift, so seven groups of 0x1F and a last one of 0 make 0x2020202020202000 bytes, which
    // times 8 exceeds 64 bits.
    const auto with_size_groups = [](int count) {
        BitString bits;
        bits.put(0, 5).put(1, 5).put(1, 5);
        for (int i = 1; i < count; ++i) bits.put(0x1F, 8).put(1, 1);
        return bits.put(0, 200).bytes();
    };
    const struct {
        const char* what;
        Bytes body;
        // Plain numbers, so that a change in the value of a result code shows up here.
        int result;
    } cases[]{
        {"empty", {}, 8},
        {"version 1", {0x40, 0, 0}, 8},
        {"version 3", {0xC0, 0, 0}, 8},
        {"key id beyond 32 bits", BitString().put(7, 5).put(~0ull, 48).put(0, 32).bytes(), 8},
        {"key id 16", signed_as({.key_id = 16}), 9},
        {"size that wraps as bits", with_size_groups(8), 10},
        {"no protection", signed_as({.primary_length = 0}), 11},
        {"secondary tag alone, without a history",
         signed_as({.key = Bytes{1}, .primary_length = 0, .secondary_length = 4}), 0},
    };
    for (const auto& c : cases) EXPECT_EQ(Receiver().read(c.body), PymResult(c.result)) << c.what;

    // 2^61 bytes are 2^64 bits, which a count in bits wraps to 0.
    BitString wrapping;
    wrapping.put(0, 5).put(1, 5).put(1, 5);
    // 30 counts as 31, or 0x1F, and each 254 as 0xFF. The final 255 counts as 0x100 and carries
    // through all of them, which leaves 0x20 followed by seven zero bytes, or 2^61.
    for (const int group : {30, 254, 254, 254, 254, 254, 255}) wrapping.put(group, 8).put(1, 1);
    const Bytes wraps = wrapping.put(0, 8).put(0, 1).put(0, 200).bytes();
    pym_payload payload;
    EXPECT_EQ(zep_omc_int_pym_get_payload_info(wraps, 0, payload), PymResult::read_error);
}

TEST(ReceivedContainer, FailsWhenTruncatedOrShortOfMemory)
{
    const Bytes body = test::emdf_body({test::varied_payloads()}, kFrame);
    Receiver receiver;
    pym_payload payload;
    for (size_t size = 1; size < body.size(); ++size) {
        const Bytes cut(body.begin(), body.begin() + size);
        ASSERT_EQ(receiver.read(cut), PymResult::read_error) << size;
        // Payload 2 alone has 256 bytes, so no shorter piece can hold it.
        if (size < 256) {
            ASSERT_EQ(zep_omc_int_pym_get_payload_info(cut, 2, payload), PymResult::read_error);
        }
    }
    ASSERT_EQ(zep_omc_int_pym_get_payload_info(body, 2, payload), PymResult::ok);
    EXPECT_EQ(std::tuple(payload.id, payload.size, payload.groupid), std::tuple(30u, 256u, 20u));
    // Payloads are counted from 0, so 6 is one past the last of the six.
    EXPECT_EQ(zep_omc_int_pym_get_payload_info(body, 6, payload), PymResult::no_such_payload);

    const auto read_with_spares = [&](size_t size, uint64_t& used) {
        Receiver limited{.arena = test::Arena(size)};
        limited.arena.memory.spare_payloads = 2;
        limited.arena.memory.spare_bytes = 8;
        const PymResult result = limited.read(body);
        used = limited.arena.memory.used;
        return result;
    };
    uint64_t needed = 0;
    uint64_t used = 0;
    read_with_spares(4096, needed);
    receiver.read(body);
    // Spare room costs 8 bytes for each of the 2 spare payloads, and the 8 spare bytes are added
    // to each of the 6 payloads read.
    EXPECT_EQ(needed, receiver.arena.memory.used + 2 * 8 + 6 * 8);
    // Every arena that is too small must give no_room, and one of exactly the needed size must do.
    for (size_t size = 1; size <= needed; ++size) {
        ASSERT_EQ(read_with_spares(size, used), size < needed ? PymResult::no_room : PymResult::ok);
    }
}

TEST(VariableBits, UseTheFewestGroupsAndAtMost64Bits)
{
    // A further group starts counting where the shorter form ends. With 2 bits, one group holds 0
    // to 3, two hold 4 to 19, and 20 is the first value to need three.
    const struct {
        uint64_t value;
        unsigned width, groups;
    } cases[]{{0, 2, 1},     {19, 2, 2}, {20, 2, 3},         {2047, 11, 1},
              {2048, 11, 2}, {9, 3, 2},  {UINT64_MAX, 8, 8}, {UINT64_MAX, 2, 32}};
    for (const auto& c : cases) {
        Bytes bytes(16);
        pym_brw stream = open_bit_stream(bytes);
        BitSink out(&stream);
        zep_omc_int_pym_write_variable_bits(c.value, c.width, out);
        // Each group takes its width and one bit that tells whether another follows. The longest
        // case is 32 * 3 = 96 bits, within the 16 bytes.
        EXPECT_EQ(stream.position(), c.groups * (c.width + 1));
        EXPECT_EQ(zep_omc_int_pym_variable_bits_size(c.value, c.width), stream.position());
        stream = open_bit_reader(bytes);
        EXPECT_EQ(FieldReader(stream).variable_bits(c.width), c.value);
    }
    // 72 ones are eight full groups of 8 bits that all continue, so the ninth goes beyond 64 bits.
    const Bytes nine_groups = BitString().put(~0ull, 64).put(0xFF, 8).put(0, 16).bytes();
    pym_brw stream = open_bit_reader(nine_groups);
    FieldReader in(stream);
    // The value is of no use here: the reader remembers the failure, and result() reports it.
    in.variable_bits(8);
    EXPECT_EQ(in.result(), PymResult::read_error);
}

TEST(WrittenPayload, HasItsAnnouncedSizeAndFailsWhereverTheRoomEnds)
{
    const test::Set set(test::varied_payloads());
    for (const pym_payload* payload : set.entries()) {
        const uint64_t size = zep_omc_int_pym_get_payload_size(*payload);
        Bytes bytes((size + 7) / 8);
        // Sizes and room are in bits, so the payload is cut off at every single bit.
        for (uint64_t room = 0; room <= size; ++room) {
            pym_brw stream;
            zep_omc_int_pym_brw_init(stream, bytes.data(), room);
            BitSink out(&stream);
            ASSERT_EQ(zep_omc_int_pym_write_payload(*payload, out),
                      room < size ? PymResult::no_room : PymResult::ok);
        }
    }
}

TEST(SentContainer, IsOrderedByPriorityAndSigned)
{
    const EmdfPayload low{.id = 2, .smploffst = 0, .priority = 9};
    const EmdfPayload high{.id = 3, .bytes = {1}, .frame_aligned = true, .priority = 1};
    const EmdfPayload unranked{.id = 4, .bytes = {2, 3}};
    // The lowest priority number goes first. A payload with neither an offset nor frame alignment
    // has no priority and comes last.
    EXPECT_EQ(Sender().write(test::Set({low, unranked, high}, 1), {1000, 16}),
              test::emdf_body(
                  {.payloads = {high, low, unranked}, .key_id = 1, .primary_length = 16}, kFrame));

    const test::Set set({low});
    const test::Framework writer(PymMode::write);
    const auto send = [&](const pym_md_set& sent, const BitBudget& budget) {
        Bytes buffer(2000);
        uint64_t size = 0;
        return zep_omc_int_pym_get_bitstream(writer.handle, budget, sent, {kFrame}, buffer, size);
    };
    EXPECT_EQ(send(set, {1000}), PymResult::unprotected);
    EXPECT_EQ(send(set, {1000, 3}), PymResult::inconsistent);
    // This writer was made without a history, so it cannot give a secondary tag.
    EXPECT_EQ(send(set, {1000, 4, 4}), PymResult::bad_argument);
    // One bit more than the 2000 bytes of the buffer hold.
    EXPECT_EQ(send(set, {16001, 4}), PymResult::bad_argument);
    // Even without payloads, a container with a 4-byte tag takes 5 + 5 + 4 + 32 = 46 bits.
    EXPECT_EQ(send(set, {45, 4}), PymResult::no_room);
    EXPECT_EQ(send(test::Set({low}, 2), {1000, 4}), PymResult::unknown_key);
    // This makes 508 copies of the payload. With 508, those that do not fit are left out; one more
    // gives no_room.
    EXPECT_EQ(send(test::Set({508, unranked}), {1000, 4}), PymResult::payloads_left_out);
    EXPECT_EQ(send(test::Set({509, unranked}), {1000, 4}), PymResult::no_room);
    uint64_t bits = 0;
    EXPECT_EQ(
        zep_omc_int_pym_write_bitstream(nullptr, set, PayloadOrder::priority, {}, &bits, nullptr),
        PymResult::bad_argument);
}

TEST(SentContainer, UntimedPayloadsThatDoNotFitWaitForRoom)
{
    const Bytes large = test::counting_bytes(40);
    const EmdfPayload waiting{.id = 5, .bytes = large};
    Sender sender{test::Framework(PymMode::write, 0, 300)};
    // A payload of 40 bytes has 320 bits and cannot go into 300. Ids 4 and 5 are kept for later,
    // whereas id 2, which has an offset, and id 3, which is marked to be discarded if unknown, are
    // lost.
    const test::Set crowded({{.id = 1},
                             {.id = 2, .bytes = large, .smploffst = 0},
                             {.id = 3, .bytes = large, .discard_unknown_payload = true},
                             {.id = 4, .bytes = large},
                             waiting,
                             {.id = 6}});
    Receiver receiver;
    const auto deliver = [&](const pym_md_set& set, uint64_t capacity,
                             PymResult expected = PymResult::ok) {
        EXPECT_EQ(receiver.read(sender.write(set, {capacity, 4}, expected)), PymResult::ok);
        return test::ids_of(receiver.arena.set());
    };
    // Id 6 is sent although larger payloads before it did not fit.
    EXPECT_EQ(deliver(crowded, 300, PymResult::payloads_left_out), (Ids{1, 6}));
    // 500 bits have room for one of the two waiting payloads, and the one stored last goes first.
    EXPECT_EQ(deliver(test::Set({}), 500), Ids{5});
    EXPECT_EQ(test::bytes_of(*receiver.arena.set().payloads[0]), large);
    // New payloads go ahead of the waiting ones.
    EXPECT_EQ(deliver(test::Set({{.id = 7}}), 2000), (Ids{7, 4}));
    EXPECT_EQ(deliver(test::Set({}), 2000), Ids{});
}

TEST(SecondaryProtection, CoversTheLatestPrimaryDigestsOfItsKey)
{
    Sender sender{test::Framework(PymMode::write, 3)};
    Receiver receiver{test::Framework(PymMode::parse, 3)};
    const Bytes key = test::configured_key(1);
    Bytes history;
    for (uint8_t round = 0; round < 5; ++round) {
        const EmdfContainer container{{{.bytes = {round}}}, 1};
        // The upper two of the four bits stand for a primary tag of 4 bytes, the lower two for a
        // secondary tag of 16. The primary tag is the start of a longer digest.
        const auto with_tags = [&](const Bytes& primary, const Bytes& secondary) {
            BitString bits = test::emdf_payload_list(container);
            return bits.put(0b1011, 4)
                .append({primary.data(), 4})
                .append({secondary.data(), 16})
                .bytes();
        };
        // The primary digest is taken with both tags set to zero, since neither is known yet.
        const Bytes primary =
            test::hmac_sha256(key, test::concatenated(kFrame, with_tags(Bytes(4), Bytes(16))));
        // The newest digest goes in front, in its full 32 bytes. From the fourth round on, resize
        // drops the oldest, as the history holds three.
        history = test::concatenated(primary, history);
        history.resize(std::min<size_t>(history.size(), 3 * 32));

        const Bytes sent = sender.write(test::Set(container.payloads, 1), {1000, 4, 16});
        EXPECT_EQ(sent, with_tags(primary, test::hmac_sha256(key, history)));
        EXPECT_EQ(receiver.read(sent), PymResult::ok);
        // A container with key 0 in between must not disturb the history of key 1.
        EXPECT_EQ(receiver.read(sender.write(test::Set({}, 0), {1000, 4, 4})), PymResult::ok);
    }
    sender.write(test::Set({}, 1), {1000, 4, 4});  // lost on the way
    // The sender has counted a digest that the receiver has not seen. The primary tag still
    // matches, but the secondary one does not.
    EXPECT_EQ(receiver.read(sender.write(test::Set({}, 1), {1000, 4, 4})),
              PymResult::protection_mismatch);
    EXPECT_EQ(receiver.status, ProtectionStatus::primary_only);
}

}  // namespace
}  // namespace omc
