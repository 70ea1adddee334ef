/*
 * Builds a keyed digest from two SHA-256 passes that share one hash context. Init feeds the inner
 * padded key, the calculate calls append the message, and get_digest closes the inner pass and
 * runs the outer one over its result. Init has to come first, and again before a new message.
 */
#include "decoder/metadata/hash/hmac.h"

#include <algorithm>

namespace omc {
namespace {

constexpr uint8_t kInnerPad = 0x36;
constexpr uint8_t kOuterPad = 0x5C;

// The key must fit in one block, as the copy checks no length; init shortens longer ones first. A
// 32-byte key leaves 32 trailing bytes equal to `pad`.
std::array<uint8_t, kSha256BlockBytes> padded_key(std::span<const uint8_t> key, uint8_t pad)
{
    std::array<uint8_t, kSha256BlockBytes> block{};
    std::copy(key.begin(), key.end(), block.begin());
    for (uint8_t& byte : block) byte ^= pad;
    return block;
}

void start_hash(sha256_ctx& hash, std::span<const uint8_t> bytes)
{
    zep_omc_int_sha256_init(hash);
    zep_omc_int_sha256_do_hash(hash, bytes);
}

}  // namespace

HashResult zep_omc_int_hmac_sha256_init(hmac_sha256_ctx& context, std::span<const uint8_t> key)
{
    // Declared outside the branch because `key` may view it until both pads are made.
    Sha256Digest shortened;
    if (key.size() > kSha256BlockBytes) {
        // The context's own hash serves as scratch here and is restarted below for the inner pass.
        start_hash(context.hash, key);
        const HashResult result = zep_omc_int_sha256_get_digest(context.hash, shortened);
        if (result != HashResult::ok) return result;
        key = shortened;
    }
    start_hash(context.hash, padded_key(key, kInnerPad));
    context.outer_pad = padded_key(key, kOuterPad);
    context.finished = false;
    return HashResult::ok;
}

void zep_omc_int_hmac_sha256_calculate_digest(hmac_sha256_ctx& context,
                                              std::span<const uint8_t> bytes)
{
    zep_omc_int_sha256_do_hash(context.hash, bytes);
}

HashResult zep_omc_int_hmac_sha256_calculate_digest_stride(hmac_sha256_ctx& context,
                                                           const StridedSamples& samples)
{
    if (!samples.first || samples.stride == 0) return HashResult::bad_argument;
    zep_omc_int_sha256_do_hash_stride(context.hash, samples);
    return HashResult::ok;
}

HashResult zep_omc_int_hmac_sha256_get_digest(hmac_sha256_ctx& context, Sha256Digest& digest)
{
    if (!context.finished) {
        Sha256Digest inner;
        const HashResult result = zep_omc_int_sha256_get_digest(context.hash, inner);
        if (result != HashResult::ok) return result;
        // Restarting wipes the inner state, which is why its digest was first copied to a local.
        // The outer message is 64 + 32 = 96 bytes.
        start_hash(context.hash, context.outer_pad);
        zep_omc_int_sha256_do_hash(context.hash, inner);
        context.finished = true;
    }
    return zep_omc_int_sha256_get_digest(context.hash, digest);
}

bool same_secret(std::span<const uint8_t> a, std::span<const uint8_t> b)
{
    if (a.size() != b.size()) return false;
    volatile unsigned difference = 0;  // so that the compiler cannot end the loop early
    // Differences are gathered with OR, so a bit once set stays: 0x12 against 0x10 leaves 0x02
    // whatever follows.
    for (size_t i = 0; i < a.size(); ++i) difference = difference | (a[i] ^ b[i]);
    return difference == 0;
}

}  // namespace omc
