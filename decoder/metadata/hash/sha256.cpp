/*
 * Hashes a message that arrives in pieces, either as plain bytes or as samples a stride apart.
 * Both ways fill the same 64-byte block and fold it into the chain when full, so they can be mixed
 * within one message. Asking for the digest pads the message and stores the result in the context,
 * which needs a new init before the next message.
 */
#include "decoder/metadata/hash/sha256.h"

#include <algorithm>

#include "decoder/metadata/hash/sha256_rounds.h"

namespace omc {
namespace {

constexpr size_t kLengthBytes = 8;
// The largest message, 2^29 - 1 bytes, has 2^32 - 8 bits.
constexpr uint64_t kMessageLimit = uint64_t{1} << 29;  // keeps the length in bits within 32 bits

template <class Word>
void store_big_endian(uint8_t* bytes, Word word)
{
    for (size_t i = sizeof word; i-- > 0; word >>= 8) bytes[i] = static_cast<uint8_t>(word);
}

void finish(sha256_ctx& context)
{
    const uint64_t message_bytes = context.total_bytes;
    std::array<uint8_t, kSha256BlockBytes + kLengthBytes> padding{0x80};
    // Places the length so that the padding ends on a block boundary; the unsigned negation wraps,
    // which is harmless as 64 divides 2^64. After 3 bytes it is 53, and 3 + 53 + 8 = 64. After 56
    // bytes it is 64, the largest value, and the total is 128.
    const size_t length_at = 1 + -(message_bytes + 1 + kLengthBytes) % kSha256BlockBytes;
    store_big_endian(&padding[length_at], message_bytes * 8);
    zep_omc_int_sha256_do_hash(context, {padding.data(), length_at + kLengthBytes});
    for (size_t i = 0; i < context.chain.size(); ++i) {
        store_big_endian(&context.digest[4 * i], context.chain[i]);
    }
    context.finished = true;
}

}  // namespace

void zep_omc_int_sha256_init(sha256_ctx& context)
{
    context = {};
    context.chain = kSha256InitialChain;
}

void zep_omc_int_sha256_compress(sha256_ctx& context)
{
    sha256_compress(context.chain, context.block.data(), 1);
    context.block_fill = 0;
}

void zep_omc_int_sha256_do_hash(sha256_ctx& context, std::span<const uint8_t> bytes)
{
    context.total_bytes += bytes.size();
    while (!bytes.empty()) {
        // Whole blocks are hashed straight from the input, but only when no earlier bytes wait.
        // With 10 waiting and 200 new bytes, 54 complete the block, 128 go directly and 18 stay
        // for the next call.
        if (context.block_fill == 0 && bytes.size() >= kSha256BlockBytes) {
            const size_t blocks = bytes.size() / kSha256BlockBytes;
            sha256_compress(context.chain, bytes.data(), blocks);
            bytes = bytes.subspan(blocks * kSha256BlockBytes);
            continue;
        }
        const size_t count = std::min(bytes.size(), kSha256BlockBytes - context.block_fill);
        std::copy_n(bytes.data(), count, &context.block[context.block_fill]);
        context.block_fill += count;
        if (context.block_fill == kSha256BlockBytes) zep_omc_int_sha256_compress(context);
        bytes = bytes.subspan(count);
    }
}

bool zep_omc_int_sha256_feed_stride(sha256_ctx& context, const StridedSamples& samples,
                                    uint64_t& position)
{
    const uint64_t left = uint64_t{samples.count} * samples.width - position;
    if (left == 0) return true;
    const size_t count = std::min<uint64_t>(left, kSha256BlockBytes - context.block_fill);
    // Turns the position in the hashed bytes into a place in memory. With width 2 and stride 6,
    // position 5 is byte 1 of sample 2, at offset 13, or at 12 when reversed.
    uint64_t sample_start = position / samples.width * samples.stride;
    uint64_t byte = position % samples.width;
    for (uint8_t& slot : std::span(&context.block[context.block_fill], count)) {
        slot = samples.first[sample_start + (samples.reversed ? samples.width - 1 - byte : byte)];
        if (++byte == samples.width) {
            byte = 0;
            sample_start += samples.stride;
        }
    }
    position += count;
    context.total_bytes += count;
    context.block_fill += count;
    // A block filled by the very last byte still gives false, so the caller folds it; the next
    // call finds nothing left and returns true.
    return context.block_fill < kSha256BlockBytes;
}

void zep_omc_int_sha256_do_hash_stride(sha256_ctx& context, const StridedSamples& samples)
{
    if (samples.stride == samples.width && !samples.reversed) {
        zep_omc_int_sha256_do_hash(context, {samples.first, size_t{samples.count} * samples.width});
        return;
    }
    uint64_t position = 0;
    while (!zep_omc_int_sha256_feed_stride(context, samples, position)) {
        zep_omc_int_sha256_compress(context);
    }
}

HashResult zep_omc_int_sha256_get_digest(sha256_ctx& context, Sha256Digest& digest)
{
    if (!context.finished) {
        // The length is tested here and not while hashing. The context stays unfinished, so asking
        // again gives the same error.
        if (context.total_bytes >= kMessageLimit) return HashResult::message_too_long;
        finish(context);
    }
    digest = context.digest;
    return HashResult::ok;
}

}  // namespace omc
