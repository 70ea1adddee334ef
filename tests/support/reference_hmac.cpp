/*
 * Hashes messages held whole in memory, with the SHA-256 constants computed from roots of primes
 * instead of listed. sha256() pads a copy of the message, seeds eight words and lets absorb()
 * update them for one 64-byte block after another. hmac_sha256() brings the key to 64 bytes and
 * runs sha256() twice, the inner digest becoming the end of the outer message.
 */
#include "tests/support/reference_hmac.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>

#include "tests/support/bit_string.h"

namespace test {
namespace {

using Words = std::vector<uint32_t>;
using std::rotr;

// The first 32 fraction bits of the roots of the first primes.
Words prime_roots(size_t count, double exponent)
{
    std::vector<int> primes;
    Words fractions;
    for (int n = 2; primes.size() < count; ++n) {
        // For 2 and exponent 0.5, the root 1.41421356 leaves 0.41421356, which times 2^32 is cut
        // to 0x6A09E667.
        if (std::any_of(primes.begin(), primes.end(), [n](int p) { return n % p == 0; })) continue;
        primes.push_back(n);
        fractions.push_back(
            static_cast<uint32_t>(std::ldexp(std::fmod(std::pow(n, exponent), 1), 32)));
    }
    return fractions;
}

void absorb(Words& hash, const uint8_t* block)
{
    static const Words constants = prime_roots(64, 1.0 / 3);
    std::array<uint32_t, 64> w{};
    for (size_t i = 0; i < 64; ++i) w[i / 4] = w[i / 4] << 8 | block[i];
    for (size_t t = 16; t < 64; ++t) {
        w[t] = w[t - 16] + (rotr(w[t - 15], 7) ^ rotr(w[t - 15], 18) ^ w[t - 15] >> 3) + w[t - 7] +
               (rotr(w[t - 2], 17) ^ rotr(w[t - 2], 19) ^ w[t - 2] >> 10);
    }
    Words v = hash;
    for (size_t t = 0; t < 64; ++t) {
        v[7] += (rotr(v[4], 6) ^ rotr(v[4], 11) ^ rotr(v[4], 25)) +
                ((v[4] & v[5]) ^ (~v[4] & v[6])) + constants[t] + w[t];
        // v[3] has to take the first sum before v[7] grows by the second. The rotation then turns
        // v[7] into the new v[0] and v[3] into the new v[4].
        v[3] += v[7];
        v[7] += (rotr(v[0], 2) ^ rotr(v[0], 13) ^ rotr(v[0], 22)) +
                ((v[0] & v[1]) ^ (v[0] & v[2]) ^ (v[1] & v[2]));
        std::rotate(v.begin(), v.end() - 1, v.end());
    }
    for (size_t i = 0; i < 8; ++i) hash[i] += v[i];
}

Bytes masked(Bytes bytes, uint8_t mask)
{
    for (uint8_t& byte : bytes) byte ^= mask;
    return bytes;
}

}  // namespace

Bytes concatenated(Bytes first, const Bytes& second)
{
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

Bytes sha256(const Bytes& message)
{
    BitString padding;
    // The unsigned negation wraps modulo 2^64, a multiple of 512, so the remainder is the number
    // of zeros that fills the last block. Three bytes give 24 + 65 = 89 and 423 zeros; 56 bytes
    // give 513, hence 511 zeros and a second block.
    padding.put(1, 1).put(0, -(8 * message.size() + 65) % 512).put(8 * message.size(), 64);
    const Bytes padded = concatenated(message, padding.bytes());
    Words hash = prime_roots(8, 0.5);
    for (size_t at = 0; at < padded.size(); at += 64) absorb(hash, &padded[at]);
    BitString digest;
    for (const uint32_t word : hash) digest.put(word, 32);
    return digest.bytes();
}

Bytes hmac_sha256(Bytes key, const Bytes& message)
{
    // A key of exactly 64 bytes is used as it is; a shorter one, or the 32-byte digest of a longer
    // one, is filled up with zeros.
    if (key.size() > 64) key = sha256(key);
    key.resize(64);
    return sha256(
        concatenated(masked(key, 0x5C), sha256(concatenated(masked(key, 0x36), message))));
}

}  // namespace test
