/*
 * Runs the 64 SHA-256 rounds in plain C++ for each block in turn, every block starting from the
 * chain the previous one left.
 */
#include "decoder/metadata/hash/sha256_rounds.h"

#include <bit>
#include <cstring>

namespace omc {
namespace {

// Copying with memcpy allows any alignment. The bytes 01 02 03 04 become 0x01020304.
uint32_t load_big_endian(const uint8_t* bytes)
{
    static_assert(std::endian::native == std::endian::little);
    uint32_t word;
    std::memcpy(&word, bytes, sizeof word);
    return __builtin_bswap32(word);
}

// The variables are named as in FIPS 180-4, 6.2.2.
void compress_block(Sha256Chain& chain, const uint8_t* block)
{
    using std::rotr;
    std::array<uint32_t, 16> schedule;  // the latest 16 words, as a ring
    // These are copies, so `chain` keeps its old values for the final addition.
    auto [a, b, c, d, e, f, g, h] = chain;
#pragma GCC unroll 64
    for (size_t t = 0; t < kSha256Rounds; ++t) {
        uint32_t& w = schedule[t % 16];
        if (t < 16) {
            w = load_big_endian(block + 4 * t);
        } else {
            const uint32_t w15 = schedule[(t - 15) % 16];
            const uint32_t w2 = schedule[(t - 2) % 16];
            // The slot still holds the word from 16 rounds back, hence the +=. Round 16 adds to
            // word 0 terms from words 1, 9 and 14.
            w += (rotr(w15, 7) ^ rotr(w15, 18) ^ w15 >> 3) + schedule[(t - 7) % 16] +
                 (rotr(w2, 17) ^ rotr(w2, 19) ^ w2 >> 10);
        }
        const uint32_t choice = g ^ (e & (f ^ g));
        // Flips a bit of b only where both a and c differ from it.
        const uint32_t majority = b ^ ((a ^ b) & (b ^ c));
        const uint32_t t1 =
            h + kSha256RoundConstants[t] + w + choice + (rotr(e, 6) ^ rotr(e, 11) ^ rotr(e, 25));
        const uint32_t t2 = (rotr(a, 2) ^ rotr(a, 13) ^ rotr(a, 22)) + majority;
        // The order matters: each variable is read before it is overwritten, and e needs the old
        // d.
        h = g, g = f, f = e, e = d + t1;
        d = c, c = b, b = a, a = t1 + t2;
    }
    const std::array result{a, b, c, d, e, f, g, h};
    for (size_t i = 0; i < chain.size(); ++i) chain[i] += result[i];
}

}  // namespace

void sha256_compress_portably(Sha256Chain& chain, const uint8_t* blocks, size_t count)
{
    for (size_t block = 0; block < count; ++block) compress_block(chain, blocks + 64 * block);
}

}  // namespace omc
