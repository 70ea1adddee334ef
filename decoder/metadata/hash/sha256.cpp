#include "decoder/metadata/hash/sha256.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "common/const_math.h"

namespace omc {
namespace {

constexpr size_t kRounds = 64;
constexpr size_t kLengthBytes = 8;
constexpr uint64_t kMessageLimit = uint64_t{1} << 29;  // keeps the length in bits within 32 bits

constexpr uint32_t nth_prime(int index)
{
    for (uint32_t candidate = 2;; ++candidate) {
        uint32_t divisor = 2;
        while (candidate % divisor != 0) ++divisor;
        if (divisor == candidate && index-- == 0) return candidate;
    }
}

// The first 32 fraction bits of the square or cube root of a number below 512, found bit by bit.
constexpr uint32_t root_fraction(uint32_t number, int degree)
{
    using Wide = unsigned __int128;
    const Wide scaled = Wide{number} << 32 * degree;
    uint64_t root = 0;
    for (uint64_t bit = uint64_t{1} << 36; bit != 0; bit >>= 1) {
        Wide power = 1;
        for (int i = 0; i < degree; ++i) power *= root | bit;
        if (power <= scaled) root |= bit;
    }
    return static_cast<uint32_t>(root);
}

constexpr auto kInitialChain =
    zep::ct::table<uint32_t, 8>([](int i) { return root_fraction(nth_prime(i), 2); });
constexpr auto kRoundConstants =
    zep::ct::table<uint32_t, kRounds>([](int i) { return root_fraction(nth_prime(i), 3); });

template <class Word>
void store_big_endian(uint8_t* bytes, Word word)
{
    for (size_t i = sizeof word; i-- > 0; word >>= 8) bytes[i] = static_cast<uint8_t>(word);
}

uint32_t load_big_endian(const uint8_t* bytes)
{
    static_assert(std::endian::native == std::endian::little);
    uint32_t word;
    std::memcpy(&word, bytes, sizeof word);
    return __builtin_bswap32(word);
}

// The variables are named as in FIPS 180-4, 6.2.2.
void compress_block(std::array<uint32_t, 8>& chain, const uint8_t* block)
{
    using std::rotr;
    std::array<uint32_t, 16> schedule;  // the latest 16 words, as a ring
    auto [a, b, c, d, e, f, g, h] = chain;
#pragma GCC unroll 64
    for (size_t t = 0; t < kRounds; ++t) {
        uint32_t& w = schedule[t % 16];
        if (t < 16) {
            w = load_big_endian(block + 4 * t);
        } else {
            const uint32_t w15 = schedule[(t - 15) % 16];
            const uint32_t w2 = schedule[(t - 2) % 16];
            w += (rotr(w15, 7) ^ rotr(w15, 18) ^ w15 >> 3) + schedule[(t - 7) % 16] +
                 (rotr(w2, 17) ^ rotr(w2, 19) ^ w2 >> 10);
        }
        const uint32_t choice = g ^ (e & (f ^ g));
        const uint32_t majority = b ^ ((a ^ b) & (b ^ c));
        const uint32_t t1 =
            h + kRoundConstants[t] + w + choice + (rotr(e, 6) ^ rotr(e, 11) ^ rotr(e, 25));
        const uint32_t t2 = (rotr(a, 2) ^ rotr(a, 13) ^ rotr(a, 22)) + majority;
        h = g, g = f, f = e, e = d + t1;
        d = c, c = b, b = a, a = t1 + t2;
    }
    const std::array result{a, b, c, d, e, f, g, h};
    for (size_t i = 0; i < chain.size(); ++i) chain[i] += result[i];
}

void finish(sha256_ctx& context)
{
    const uint64_t message_bytes = context.total_bytes;
    std::array<uint8_t, kSha256BlockBytes + kLengthBytes> padding{0x80};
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
    context.chain = kInitialChain;
}

void zep_omc_int_sha256_compress(sha256_ctx& context)
{
    compress_block(context.chain, context.block.data());
    context.block_fill = 0;
}

void zep_omc_int_sha256_do_hash(sha256_ctx& context, std::span<const uint8_t> bytes)
{
    context.total_bytes += bytes.size();
    while (!bytes.empty()) {
        const size_t count = std::min(bytes.size(), kSha256BlockBytes - context.block_fill);
        if (count == kSha256BlockBytes) {
            compress_block(context.chain, bytes.data());
        } else {
            std::copy_n(bytes.data(), count, &context.block[context.block_fill]);
            context.block_fill += count;
            if (context.block_fill == kSha256BlockBytes) zep_omc_int_sha256_compress(context);
        }
        bytes = bytes.subspan(count);
    }
}

bool zep_omc_int_sha256_feed_stride(sha256_ctx& context, const StridedSamples& samples,
                                    uint64_t& position)
{
    const uint64_t left = uint64_t{samples.count} * samples.width - position;
    if (left == 0) return true;
    const size_t count = std::min<uint64_t>(left, kSha256BlockBytes - context.block_fill);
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
        if (context.total_bytes >= kMessageLimit) return HashResult::message_too_long;
        finish(context);
    }
    digest = context.digest;
    return HashResult::ok;
}

}  // namespace omc
