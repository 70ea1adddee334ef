/*
 * Checks the SHA-256 and HMAC routines against published digests and against a separate reference
 * HMAC. The helpers take a context through init, then the updates, then the digest, and turn the
 * result into bytes or hex for comparison. The reference is itself checked against the RFC 4231
 * digests, and the tests on key and message lengths and on strided input then take their expected
 * values from it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "decoder/metadata/hash/hmac.h"
#include "decoder/metadata/hash/sha256_rounds.h"
#include "tests/decoder/metadata/fixtures.h"
#include "tests/support/reference_hmac.h"
#include "tests/support/signals.h"

namespace omc {
namespace {

using test::Bytes;

std::string hex(const Bytes& bytes)
{
    std::string text;
    for (const uint8_t byte : bytes)
        text += {"0123456789abcdef"[byte >> 4], "0123456789abcdef"[byte & 15]};
    return text;
}

Bytes finish(hmac_sha256_ctx& context)
{
    Sha256Digest digest;
    EXPECT_EQ(zep_omc_int_hmac_sha256_get_digest(context, digest), HashResult::ok);
    return {digest.begin(), digest.end()};
}

// Hashes the message in pieces of the given length, the last one shorter where needed. The length
// must not be 0, or the loop would not advance. An empty message gets no update at all.
Bytes hmac_in_pieces(const Bytes& key, std::span<const uint8_t> message, size_t piece)
{
    hmac_sha256_ctx context;
    zep_omc_int_hmac_sha256_init(context, key);
    for (size_t at = 0; at < message.size(); at += piece) {
        zep_omc_int_hmac_sha256_calculate_digest(
            context, message.subspan(at, std::min(piece, message.size() - at)));
    }
    // The digest is asked for twice and the second answer is the one compared, so taking a digest
    // must not disturb the context.
    finish(context);
    return finish(context);
}

std::string sha256_hex(const std::string& text, size_t repeats = 1)
{
    sha256_ctx context;
    zep_omc_int_sha256_init(context);
    const std::span bytes(reinterpret_cast<const uint8_t*>(text.data()), text.size());
    for (size_t i = 0; i < repeats; ++i) zep_omc_int_sha256_do_hash(context, bytes);
    Sha256Digest digest;
    EXPECT_EQ(zep_omc_int_sha256_get_digest(context, digest), HashResult::ok);
    return hex({digest.begin(), digest.end()});
}

// FIPS 180-4's examples, one of which spans two blocks, and a million bytes that come in pieces
// of whole blocks.
TEST(Sha256, GivesTheDigestsOfTheStandardsExamples)
{
    EXPECT_EQ(sha256_hex("abc"),
              "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    // These 56 bytes leave 8 in the block, too few for the padding's marker byte and eight length
    // bytes, hence the second block.
    EXPECT_EQ(sha256_hex("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"),
              "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
    // 1000 bytes are 15 blocks and 40 bytes, so the second call continues a partly filled block.
    EXPECT_EQ(sha256_hex(std::string(1000, 'a'), 1000),
              "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0");
}

// Where the processor has SHA instructions, they and the portable rounds agree on random chains
// and runs of blocks.
TEST(Sha256, InstructionsAndPortableRoundsAgree)
{
    test::Random random(5);
    Bytes blocks(5 * kSha256BlockBytes);
    for (uint8_t& byte : blocks) byte = static_cast<uint8_t>(random.next());
    for (size_t count = 1; count <= 5; ++count) {
        Sha256Chain portable;
        for (uint32_t& word : portable) word = random.next();
        // Copied before the portable rounds overwrite their chain, so that both start from the
        // same state.
        Sha256Chain accelerated = portable;
        sha256_compress_portably(portable, blocks.data(), count);
        if (!sha256_compress_with_instructions(accelerated, blocks.data(), count)) {
            GTEST_SKIP() << "no SHA instructions";
        }
        EXPECT_EQ(accelerated, portable) << count;
    }
}

TEST(Hmac, GivesTheDigestsOfRfc4231InAnySplit)
{
    const struct {
        Bytes key;
        std::string text;
        const char* digest;
    } cases[]{{Bytes(20, 0x0B), "Hi There",
               "b0344c61d8db38535ca8afceaf0bf12b881dc200c9833da726e9376c2e32cff7"},
              {Bytes(131, 0xAA), "Test Using Larger Than Block-Size Key - Hash Key First",
               "60e431591ee0b67f0d8a26aacbf5b77f8e0bc6213728c5140546040f0ee37f54"}};
    for (const auto& c : cases) {
        const Bytes message(c.text.begin(), c.text.end());
        EXPECT_EQ(hex(test::hmac_sha256(c.key, message)), c.digest);
        for (size_t piece = 1; piece <= message.size(); ++piece) {
            EXPECT_EQ(hex(hmac_in_pieces(c.key, message, piece)), c.digest);
        }
    }
}

TEST(Hmac, PadsEveryLengthOfKeyAndMessage)
{
    for (size_t length = 0; length < 200; ++length) {
        const Bytes bytes = test::counting_bytes(length);
        // Less than a block, more than a block, and more than the longest input of 199 bytes,
        // which then goes in whole.
        for (const size_t piece : {7, 70, 200}) {
            ASSERT_EQ(hmac_in_pieces(bytes, bytes, piece), test::hmac_sha256(bytes, bytes))
                << length;
        }
    }
}

TEST(Hmac, StridedInputEqualsGatheredInput)
{
    for (StridedSamples samples : {StridedSamples{nullptr, 100, 12, 2},
                                   {nullptr, 100, 12, 2, true},
                                   {nullptr, 77, 3, 3, true},
                                   {nullptr, 64, 4, 4},
                                   {nullptr, 63, 5, 1, true}}) {
        // The buffer ends with the last sample, without the rest of its stride: 100 samples of 2
        // bytes, 12 apart, take 99 * 12 + 2 = 1190 bytes.
        const Bytes pcm =
            test::counting_bytes((samples.count - 1) * samples.stride + samples.width);
        samples.first = pcm.data();
        // One byte goes in ahead, so the strided input starts off a block boundary.
        Bytes gathered{42};
        hmac_sha256_ctx context;
        zep_omc_int_hmac_sha256_init(context, {});
        zep_omc_int_hmac_sha256_calculate_digest(context, gathered);
        for (size_t i = 0; i < samples.count; ++i) {
            const uint8_t* sample = &pcm[i * samples.stride];
            gathered.insert(gathered.end(), sample, sample + samples.width);
            if (samples.reversed) std::reverse(gathered.end() - samples.width, gathered.end());
        }
        // A refused call must add nothing to the hash, as the digest below covers only the first
        // byte and the samples.
        EXPECT_EQ(zep_omc_int_hmac_sha256_calculate_digest_stride(context, {pcm.data(), 1, 0}),
                  HashResult::bad_argument);
        EXPECT_EQ(zep_omc_int_hmac_sha256_calculate_digest_stride(context, samples),
                  HashResult::ok);
        EXPECT_EQ(finish(context), test::hmac_sha256({}, gathered));
    }
}

}  // namespace
}  // namespace omc
