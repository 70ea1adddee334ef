/*
 * Tests the byte form of a metadata set, which is its serialised payload list followed by a
 * 32-byte protection field, along with the filtering, hashing and combining of sets. Expected
 * forms and digests come from the test fixtures and a reference HMAC. Sets are packed and combined
 * through a framework opened for writing, while hashes are made and checked through one opened for
 * parsing. Unpacked and combined sets are built in an arena, whose size limits what a call can
 * produce.
 */
#include "decoder/metadata/framework/output_form.h"

#include <gtest/gtest.h>

#include "decoder/metadata/framework/combine.h"
#include "decoder/metadata/framework/pcm_digest.h"
#include "tests/decoder/metadata/fixtures.h"
#include "tests/support/reference_hmac.h"

namespace omc {
namespace {

using test::Bytes;
using Ids = std::vector<uint64_t>;

// The list as the fixtures serialise it, then the protection field with each of its 32 bytes set
// to the given value.
Bytes form_of(const test::EmdfContainer& container, uint8_t field = 0)
{
    return test::concatenated(test::emdf_payload_list(container).bytes(), Bytes(32, field));
}

TEST(OutputForm, PackThenUnpackIsTheIdentity)
{
    const test::Framework writer(PymMode::write);
    for (const test::EmdfContainer& container :
         {test::EmdfContainer{}, {test::varied_payloads(), 16}}) {
        const test::Set set(container.payloads, static_cast<uint32_t>(container.key_id));
        set.protection->fill(0xC3);
        const Bytes expected = form_of(container, 0xC3);
        Bytes form(expected.size(), 0xFF);
        uint64_t size = 0;
        EXPECT_EQ(
            zep_omc_int_pym_pack_md_set(writer.handle, set, {form.data(), form.size() - 1}, size),
            PymResult::no_room);
        EXPECT_EQ(
            zep_omc_int_pym_pack_md_set(test::Framework(PymMode::parse).handle, set, form, size),
            PymResult::bad_argument);
        ASSERT_EQ(zep_omc_int_pym_pack_md_set(writer.handle, set, form, size), PymResult::ok);
        EXPECT_EQ(size, expected.size());
        EXPECT_EQ(form, expected);

        test::Arena arena;
        ASSERT_EQ(zep_omc_int_pym_unpack_md_set(form, arena.memory), PymResult::ok);
        EXPECT_EQ(test::serialised(arena.set()), test::serialised(set));
        EXPECT_EQ(*arena.set().protection, *set.protection);

        // The copy ends exactly at the cut, and every proper prefix of the form must be refused.
        for (size_t cut = 0; cut < form.size(); ++cut) {
            ASSERT_EQ(zep_omc_int_pym_unpack_md_set(Bytes(form.begin(), form.begin() + cut),
                                                    arena.memory),
                      PymResult::read_error);
        }
        // The 33rd byte from the end is the list's last, and a set low bit there makes the form
        // unreadable.
        form[form.size() - 33] |= 1;
        EXPECT_EQ(zep_omc_int_pym_unpack_md_set(form, arena.memory), PymResult::read_error);
    }
}

TEST(OutputForm, FilteringKeepsTheListedIds)
{
    const auto payloads = test::varied_payloads();
    const Bytes form = form_of({payloads, 1});
    // Kept payloads stay in the order of the form, and the key id stays too, even if no payload is
    // left.
    const std::pair<Ids, Bytes> cases[]{
        {{}, form_of({{}, 1})},
        {{11, 40, 12}, form_of({{payloads[1], payloads[4], payloads[5]}, 1})}};
    for (const auto& [ids, expected] : cases) {
        Bytes filtered(expected.size());
        uint64_t size = 0;
        EXPECT_EQ(zep_omc_int_pym_filter_payload_id(ids, form,
                                                    {filtered.data(), filtered.size() - 1}, size),
                  PymResult::no_room);
        EXPECT_EQ(zep_omc_int_pym_filter_payload_id(ids, {form.data(), 100}, filtered, size),
                  PymResult::read_error);
        ASSERT_EQ(zep_omc_int_pym_filter_payload_id(ids, form, filtered, size), PymResult::ok);
        EXPECT_EQ(size, expected.size());
        EXPECT_EQ(filtered, expected);
    }
}

// Whatever a damaged form turns out to hold, the two readers agree on it.
TEST(OutputForm, DamagedFormsAreReadOrRefused)
{
    const Bytes form = form_of({{8, test::varied_payloads()[1]}});
    test::Random random(3);
    int accepted = 0;
    for (int round = 0; round < 3000; ++round) {
        const Bytes damaged = test::with_flipped_bits(form, 4, random);
        test::Arena arena(1024);
        Bytes filtered(damaged.size());
        uint64_t size = 0;
        const bool is_read = !failed(zep_omc_int_pym_unpack_md_set(damaged, arena.memory));
        // Listing the ids just read makes the filter keep everything, so its output can be
        // compared with the whole set. An unreadable form is still filtered, with a fixed id, but
        // the result is not looked at.
        const Ids ids = is_read ? test::ids_of(arena.set()) : Ids{40};
        const PymResult result = zep_omc_int_pym_filter_payload_id(ids, damaged, filtered, size);
        if (!is_read) continue;
        ++accepted;
        ASSERT_EQ(result, PymResult::ok);
        // Takes off the protection field, which the serialised set does not include.
        filtered.resize(size - 32);
        ASSERT_EQ(filtered, test::serialised(arena.set()));
    }
    // Keeps the test from passing when nearly all forms are refused and the comparisons above
    // hardly take place.
    EXPECT_GT(accepted, 100);
}

TEST(PcmDigest, BindsAFormOrASetToTheHashedSamples)
{
    const test::Framework instance(PymMode::parse);
    const pym_handle& handle = instance.handle;
    Bytes samples = test::counting_bytes(40);
    // Ten samples of two bytes, four bytes apart, starting at byte 2: the second of two
    // interleaved channels.
    const PcmRange ranges[]{{4, &samples[2]}};
    const pym_pcm_desc pcm{ranges, 10, 2, PcmByteOrder::reversed};
    const Bytes extra_bytes{1, 2, 3};
    // The gap leaves out the byte at index 1, so 1 and 3 are hashed.
    const ByteGap gaps[]{{1, 2}};
    const pym_byte_ranges extra{extra_bytes, gaps};

    for (const pym_key& key : library_key_table()) {
        test::Set set(test::varied_payloads(), key.key_id);
        // Rebuilt for each key, because the changes made below stay in the samples. The digest
        // covers the reversed samples, the list and the extra bytes, in that order; the protection
        // field is not part of it.
        Bytes message;
        for (size_t i = 0; i < 40; i += 4)
            message.insert(message.end(), {samples[i + 3], samples[i + 2]});
        message = test::concatenated(test::concatenated(message, test::serialised(set)), {1, 3});
        const Bytes digest = test::hmac_sha256(test::configured_key(key.key_id), message);

        Bytes form = form_of({test::varied_payloads(), key.key_id});
        ASSERT_EQ(zep_omc_int_pym_generate_hash(handle, key, pcm, extra, form), PymResult::ok);
        ASSERT_EQ(zep_omc_int_pym_generate_hash_md_set(handle, key, pcm, extra, set),
                  PymResult::ok);
        EXPECT_EQ(form, test::concatenated(test::serialised(set), digest));
        EXPECT_EQ(Bytes(set.protection->begin(), set.protection->end()), digest);

        // The first change is to a sample of another channel.
        for (const size_t changed : {36, 38}) {
            // Byte 36 starts the last group of four and lies outside the hashed channel, so the
            // digest still holds. Byte 38 is the first hashed byte of that group, and changing it
            // breaks the digest.
            samples[changed] ^= 1;
            bool valid = false;
            EXPECT_EQ(zep_omc_int_pym_get_md_validity(handle, pcm, extra, form, valid),
                      PymResult::ok);
            EXPECT_EQ(valid, changed == 36);
            EXPECT_EQ(zep_omc_int_pym_get_md_validity_md_set(handle, pcm, extra, set, valid),
                      PymResult::ok);
            EXPECT_EQ(valid, changed == 36);
        }
    }

    const pym_key& key = library_key_table()[0];
    // This form is readable but names key 2, which is unknown. The 32 bytes tried after it have
    // room for a protection field and no list, so they cannot be read as a form.
    Bytes form = form_of({.key_id = 2});
    bool valid = false;
    EXPECT_EQ(zep_omc_int_pym_get_md_validity(handle, pcm, {}, form, valid),
              PymResult::unknown_key);
    EXPECT_EQ(zep_omc_int_pym_get_md_validity(handle, pcm, {}, Bytes(32), valid),
              PymResult::read_error);
    EXPECT_EQ(zep_omc_int_pym_generate_hash(handle, {2, {}}, pcm, {}, form),
              PymResult::unknown_key);
    EXPECT_EQ(zep_omc_int_pym_generate_hash(handle, {1, Bytes(32, 0x5A)}, pcm, {}, form),
              PymResult::inconsistent);
    EXPECT_EQ(zep_omc_int_pym_generate_hash(handle, key, pcm, {}, {form.data(), 32}),
              PymResult::read_error);
    EXPECT_EQ(zep_omc_int_pym_generate_hash(handle, key, {ranges, 1, 8}, {}, form),
              PymResult::bad_argument);
}

// Sets that share a key id become one, placed where that key first appeared: the first and third
// merge and come ahead of the second.
TEST(Combining, GivesOneSetPerKeyInOrderOfAppearance)
{
    const test::Framework writer(PymMode::write);
    const auto payloads = test::varied_payloads();
    const test::Set first({payloads[1], payloads[2]}, 1);
    const test::Set second({payloads[0]}, 0);
    test::Set third({payloads[4]}, 1);
    const pym_md_set* sets[]{&first, &second, &third};
    test::Arena arena;
    std::span<pym_md_set*> merged;
    ASSERT_EQ(zep_omc_int_pym_combine_md_sets(writer.handle, sets, merged, arena.memory),
              PymResult::ok);
    ASSERT_EQ(merged.size(), 2u);
    EXPECT_EQ(merged.data(), arena.memory.start);
    EXPECT_EQ(test::serialised(*merged[0]),
              test::emdf_payload_list({{payloads[1], payloads[2], payloads[4]}, 1}).bytes());
    EXPECT_EQ(test::serialised(*merged[1]), test::serialised(second));
    // The payload bytes are copied, so the merged set does not point into its sources' buffers.
    EXPECT_NE(merged[0]->payloads[0]->bytes, first.payloads[0]->bytes);
    EXPECT_EQ(*merged[0]->protection, ProtectionField{});

    // Arenas smaller than what the successful call used, tried in steps of 8 bytes, must be
    // refused.
    for (size_t size = 8; size < arena.memory.used; size += 8) {
        test::Arena small(size);
        ASSERT_EQ(zep_omc_int_pym_combine_md_sets(writer.handle, sets, merged, small.memory),
                  PymResult::no_room);
    }
    third.config.emdf_version = 1;
    EXPECT_EQ(zep_omc_int_pym_combine_md_sets(writer.handle, sets, merged, arena.memory),
              PymResult::unsupported);

    // Each set gets a key id of its own, 0 to 1016, so none of them merge. All 1017 together are
    // refused; 1016 go through with the same arena. The vector has its full size from the start,
    // so the pointers into it stay valid.
    std::vector<pym_md_set> many(1017);
    std::vector<const pym_md_set*> pointers;
    for (pym_md_set& set : many) {
        set.config.key_id = static_cast<uint32_t>(pointers.size());
        pointers.push_back(&set);
    }
    test::Arena roomy(200000);
    EXPECT_EQ(zep_omc_int_pym_combine_md_sets(writer.handle, pointers, merged, roomy.memory),
              PymResult::no_room);
    pointers.pop_back();
    EXPECT_EQ(zep_omc_int_pym_combine_md_sets(writer.handle, pointers, merged, roomy.memory),
              PymResult::ok);
}

}  // namespace
}  // namespace omc
