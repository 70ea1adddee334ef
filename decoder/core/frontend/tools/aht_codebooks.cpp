// STAND-INS for the trained codebooks of TS 102 366 Annex E, which we do not have. They have the
// right sizes, so parsing stays in step, but bins of AHT bap 1 to 7 of a real stream decode to
// noise of about the right level. Only the first vector of bap 1 is the real one.
//
// To put this right, replace the seven tables by the standard's; nothing else depends on the
// values.
#include "decoder/core/frontend/tools/aht_codebooks.h"

#include <cstddef>

namespace omc {
namespace {

// Pairs of opposite vectors, uniform with an RMS of 6000.
template <size_t Size>
constexpr std::array<AhtVector, Size> stand_in_codebook()
{
    constexpr int kPeak = 10392;
    std::array<AhtVector, Size> vectors{};
    uint32_t state = Size;
    for (size_t index = 0; index < Size; index += 2) {
        for (int i = 0; i < kMaxBlocks; ++i) {
            state = state * 1664525 + 1013904223;
            const int value = static_cast<int>((state >> 16) * (2 * kPeak + 1) >> 16) - kPeak;
            vectors[index][i] = static_cast<int16_t>(value);
            vectors[index + 1][i] = static_cast<int16_t>(-value);
        }
    }
    return vectors;
}

constexpr auto zep_omc_int_bap1_vqtab = [] {
    auto vectors = stand_in_codebook<4>();
    vectors[0] = {7167, 4739, 1106, 4269, 10412, 4820};
    vectors[1] = {-7167, -4739, -1106, -4269, -10412, -4820};
    return vectors;
}();
constexpr auto zep_omc_int_bap2_vqtab = stand_in_codebook<8>();
constexpr auto zep_omc_int_bap3_vqtab = stand_in_codebook<16>();
constexpr auto zep_omc_int_bap4_vqtab = stand_in_codebook<32>();
constexpr auto zep_omc_int_bap5_vqtab = stand_in_codebook<128>();
constexpr auto zep_omc_int_bap6_vqtab = stand_in_codebook<256>();
constexpr auto zep_omc_int_bap7_vqtab = stand_in_codebook<512>();

}  // namespace

constexpr std::array<std::span<const AhtVector>, 8> zep_omc_int_vq_tables{{
    {},
    zep_omc_int_bap1_vqtab,
    zep_omc_int_bap2_vqtab,
    zep_omc_int_bap3_vqtab,
    zep_omc_int_bap4_vqtab,
    zep_omc_int_bap5_vqtab,
    zep_omc_int_bap6_vqtab,
    zep_omc_int_bap7_vqtab,
}};

}  // namespace omc
