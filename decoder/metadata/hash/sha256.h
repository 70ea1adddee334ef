// SHA-256 (FIPS 180-4), which can also take its input from PCM samples that lie a stride apart.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace omc {

inline constexpr size_t kSha256BlockBytes = 64;
using Sha256Digest = std::array<uint8_t, 32>;

enum class HashResult : uint32_t {
    ok = 0,
    bad_argument = 1,
    message_too_long = 3,  // 2^29 bytes or more
};

// The bytes of `count` samples, in the order in which they are hashed.
struct StridedSamples {
    const uint8_t* first = nullptr;
    uint32_t count = 0;
    uint32_t stride = 1;    // bytes from one sample to the next
    uint32_t width = 1;     // bytes in a sample
    bool reversed = false;  // each sample from its last byte to its first
};

struct sha256_ctx {
    std::array<uint32_t, 8> chain;
    std::array<uint8_t, kSha256BlockBytes> block;
    size_t block_fill;
    uint64_t total_bytes;
    bool finished;
    Sha256Digest digest;
};

void zep_omc_int_sha256_init(sha256_ctx& context);
void zep_omc_int_sha256_do_hash(sha256_ctx& context, std::span<const uint8_t> bytes);
void zep_omc_int_sha256_do_hash_stride(sha256_ctx& context, const StridedSamples& samples);

// Moves bytes into the block, from byte `position` of the samples on, and advances `position`.
// Returns true when the input has ended before the block was full.
bool zep_omc_int_sha256_feed_stride(sha256_ctx& context, const StridedSamples& samples,
                                    uint64_t& position);
// Folds the full block into the chain and empties it.
void zep_omc_int_sha256_compress(sha256_ctx& context);

// Ends the message. Asked again, it gives the same digest.
HashResult zep_omc_int_sha256_get_digest(sha256_ctx& context, Sha256Digest& digest);

}  // namespace omc
