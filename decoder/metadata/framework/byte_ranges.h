// Bytes to be hashed, with stretches left out.
#pragma once

#include <cstdint>
#include <span>

#include "decoder/metadata/container/result.h"
#include "decoder/metadata/hash/hmac.h"

namespace omc {

struct ByteGap {
    uint64_t first;
    uint64_t end;  // the first byte that counts again
};

struct pym_byte_ranges {
    std::span<const uint8_t> bytes = {};
    std::span<const ByteGap> left_out = {};  // ascending, inside the bytes
};

PymResult hash_ranges(hmac_sha256_ctx& context, const pym_byte_ranges& ranges);

// Every failure of the hash is the same to the framework.
constexpr PymResult framework_result(HashResult result)
{
    return result == HashResult::ok ? PymResult::ok : PymResult::inconsistent;
}

}  // namespace omc
