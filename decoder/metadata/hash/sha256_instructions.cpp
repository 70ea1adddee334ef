// SHA-256 rounds with the SHA extensions of x86-64, which x86-64-v3 does not include and which are
// therefore looked for at run time, or with the SHA2 instructions of AArch64 where the target has
// them.
#include "decoder/metadata/hash/sha256_rounds.h"

#if defined(__x86_64__)
#include <immintrin.h>
#define ZEP_SHA_TARGET __attribute__((target("sha,sse4.1")))
#elif defined(__aarch64__) && defined(__ARM_FEATURE_SHA2)
#include <arm_neon.h>
#define ZEP_SHA_TARGET
#endif

namespace omc {
namespace {

constexpr size_t kBlockBytes = 64;
constexpr size_t kGroups = kSha256Rounds / 4;  // each of four rounds and four schedule words

#if defined(ZEP_SHA_TARGET)

#if defined(__x86_64__)

// The compiler's run time reads the processor's features once, as the library loads, so that asking
// costs a load; the library itself keeps no state for it. Compilers whose query does not know the
// SHA extensions use the portable rounds.
bool has_sha_extensions()
{
#if defined(__clang__)
    return false;
#else
    return __builtin_cpu_supports("sha") && __builtin_cpu_supports("sse4.1");
#endif
}

// The instructions keep the working variables as {a, b, e, f} and {c, d, g, h}, the first of each
// in the top lane.
struct Lanes {
    using Vector = __m128i;
    struct State {
        Vector abef;
        Vector cdgh;
    };

    ZEP_SHA_TARGET static State load(const Sha256Chain& chain)
    {
        const Vector cdab = _mm_shuffle_epi32(load_words(&chain[0]), 0xB1);
        const Vector efgh = _mm_shuffle_epi32(load_words(&chain[4]), 0x1B);
        return {_mm_alignr_epi8(cdab, efgh, 8), _mm_blend_epi16(efgh, cdab, 0xF0)};
    }

    ZEP_SHA_TARGET static void store(const State& state, Sha256Chain& chain)
    {
        const Vector feba = _mm_shuffle_epi32(state.abef, 0x1B);
        const Vector dchg = _mm_shuffle_epi32(state.cdgh, 0xB1);
        _mm_storeu_si128(reinterpret_cast<Vector*>(&chain[0]), _mm_blend_epi16(feba, dchg, 0xF0));
        _mm_storeu_si128(reinterpret_cast<Vector*>(&chain[4]), _mm_alignr_epi8(dchg, feba, 8));
    }

    ZEP_SHA_TARGET static Vector load_words(const void* words)
    {
        return _mm_loadu_si128(static_cast<const Vector*>(words));
    }

    ZEP_SHA_TARGET static Vector load_big_endian(const uint8_t* bytes)
    {
        return _mm_shuffle_epi8(load_words(bytes),
                                _mm_set_epi64x(0x0C0D0E0F08090A0B, 0x0405060700010203));
    }

    // The next four words of the schedule, from the sixteen before, the earliest first.
    ZEP_SHA_TARGET static Vector extend(Vector w0, Vector w1, Vector w2, Vector w3)
    {
        const Vector seven_back = _mm_alignr_epi8(w3, w2, 4);
        return _mm_sha256msg2_epu32(_mm_add_epi32(_mm_sha256msg1_epu32(w0, w1), seven_back), w3);
    }

    ZEP_SHA_TARGET static void four_rounds(State& state, Vector sums)
    {
        state.cdgh = _mm_sha256rnds2_epu32(state.cdgh, state.abef, sums);
        state.abef = _mm_sha256rnds2_epu32(state.abef, state.cdgh, _mm_shuffle_epi32(sums, 0x0E));
    }

    ZEP_SHA_TARGET static Vector add(Vector a, Vector b) { return _mm_add_epi32(a, b); }

    ZEP_SHA_TARGET static State add(const State& a, const State& b)
    {
        return {add(a.abef, b.abef), add(a.cdgh, b.cdgh)};
    }
};

#else

bool has_sha_extensions()
{
    return true;
}

struct Lanes {
    using Vector = uint32x4_t;
    struct State {
        Vector abcd;
        Vector efgh;
    };

    static State load(const Sha256Chain& chain)
    {
        return {load_words(&chain[0]), load_words(&chain[4])};
    }

    static void store(const State& state, Sha256Chain& chain)
    {
        vst1q_u32(&chain[0], state.abcd);
        vst1q_u32(&chain[4], state.efgh);
    }

    static Vector load_words(const uint32_t* words) { return vld1q_u32(words); }

    static Vector load_big_endian(const uint8_t* bytes)
    {
        return vreinterpretq_u32_u8(vrev32q_u8(vld1q_u8(bytes)));
    }

    // The next four words of the schedule, from the sixteen before, the earliest first.
    static Vector extend(Vector w0, Vector w1, Vector w2, Vector w3)
    {
        return vsha256su1q_u32(vsha256su0q_u32(w0, w1), w2, w3);
    }

    static void four_rounds(State& state, Vector sums)
    {
        const Vector abcd = state.abcd;
        state.abcd = vsha256hq_u32(abcd, state.efgh, sums);
        state.efgh = vsha256h2q_u32(state.efgh, abcd, sums);
    }

    static Vector add(Vector a, Vector b) { return vaddq_u32(a, b); }

    static State add(const State& a, const State& b)
    {
        return {add(a.abcd, b.abcd), add(a.efgh, b.efgh)};
    }
};

#endif

ZEP_SHA_TARGET void compress(Sha256Chain& chain, const uint8_t* blocks, size_t count)
{
    using Vector = Lanes::Vector;
    Lanes::State state = Lanes::load(chain);
    for (const uint8_t* block = blocks; block != blocks + count * kBlockBytes;
         block += kBlockBytes) {
        Lanes::State next = state;
        Vector words[4];  // the latest sixteen of the schedule
#pragma GCC unroll 16
        for (size_t group = 0; group < kGroups; ++group) {
            Vector& w = words[group % 4];
            w = group < 4 ? Lanes::load_big_endian(block + 16 * group)
                          : Lanes::extend(w, words[(group + 1) % 4], words[(group + 2) % 4],
                                          words[(group + 3) % 4]);
            Lanes::four_rounds(next,
                               Lanes::add(w, Lanes::load_words(&kSha256RoundConstants[4 * group])));
        }
        state = Lanes::add(state, next);
    }
    Lanes::store(state, chain);
}

#else

bool has_sha_extensions()
{
    return false;
}

void compress(Sha256Chain&, const uint8_t*, size_t) {}

#endif

}  // namespace

bool sha256_compress_with_instructions(Sha256Chain& chain, const uint8_t* blocks, size_t count)
{
    if (!has_sha_extensions()) return false;
    compress(chain, blocks, count);
    return true;
}

}  // namespace omc
