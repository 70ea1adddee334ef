// HMAC-SHA-256 (RFC 2104).
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "decoder/metadata/hash/sha256.h"

namespace omc {

struct hmac_sha256_ctx {
    sha256_ctx hash;  // the inner hash, and once finished the outer one
    std::array<uint8_t, kSha256BlockBytes> outer_pad;
    bool finished;
};

HashResult zep_omc_int_hmac_sha256_init(hmac_sha256_ctx& context, std::span<const uint8_t> key);

// These two add to the message.
void zep_omc_int_hmac_sha256_calculate_digest(hmac_sha256_ctx& context,
                                              std::span<const uint8_t> bytes);
HashResult zep_omc_int_hmac_sha256_calculate_digest_stride(hmac_sha256_ctx& context,
                                                           const StridedSamples& samples);

// Ends the message. Asked again, it gives the same digest.
HashResult zep_omc_int_hmac_sha256_get_digest(hmac_sha256_ctx& context, Sha256Digest& digest);

// Compares tags or keys in a time that does not tell where they differ.
bool same_secret(std::span<const uint8_t> a, std::span<const uint8_t> b);

}  // namespace omc
