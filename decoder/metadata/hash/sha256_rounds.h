// The compression function of SHA-256 (FIPS 180-4, 6.2.2) over whole blocks: portable, and with the
// processor's SHA instructions where it has them.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "common/const_math.h"

namespace omc {

using Sha256Chain = std::array<uint32_t, 8>;

namespace sha256_detail {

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

}  // namespace sha256_detail

inline constexpr size_t kSha256Rounds = 64;

inline constexpr auto kSha256InitialChain = zep::ct::table<uint32_t, 8>(
    [](int i) { return sha256_detail::root_fraction(sha256_detail::nth_prime(i), 2); });
inline constexpr auto kSha256RoundConstants = zep::ct::table<uint32_t, kSha256Rounds>(
    [](int i) { return sha256_detail::root_fraction(sha256_detail::nth_prime(i), 3); });

// Folds `count` blocks of 64 bytes into the chain.
void sha256_compress_portably(Sha256Chain& chain, const uint8_t* blocks, size_t count);

// The same with the SHA instructions. Returns false, and leaves the chain alone, where the
// processor has none.
bool sha256_compress_with_instructions(Sha256Chain& chain, const uint8_t* blocks, size_t count);

inline void sha256_compress(Sha256Chain& chain, const uint8_t* blocks, size_t count)
{
    if (!sha256_compress_with_instructions(chain, blocks, count)) {
        sha256_compress_portably(chain, blocks, count);
    }
}

}  // namespace omc
