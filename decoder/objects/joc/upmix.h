// Mixes one QMF slot of an object from the downmix channels.
#pragma once

#include <array>
#include <cstdint>

#include "decoder/objects/joc/frame_info.h"

namespace omc {

// The parameter band of each QMF band, which is its weight's offset in every row of a matrix. The
// rows are alike for five and seven channels.
inline constexpr std::array<uint8_t, kQmfBands> joc_parband_offsets_7ch{
    0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 12, 13, 13, 14, 14, 15, 15, 16, 16,
    16, 17, 17, 17, 18, 18, 18, 18, 19, 19, 19, 19, 19, 20, 20, 20, 20, 20, 20, 21, 21, 21,
    21, 21, 21, 21, 22, 22, 22, 22, 22, 22, 22, 22, 22, 22, 22, 22, 22, 22, 22, 22};
inline constexpr const auto& joc_parband_offsets_5ch = joc_parband_offsets_7ch;

// out = 16 * the sum over the channels of weight * in[channel]. With a channel count other than 5
// or 7 nothing is written.
void zep_omc_int_mult_UM(uint32_t channels, const UpmixMatrix& matrix, const tqs_cplx* const* in,
                         tqs_cplx* out);

// The same with the matrix (1 - weight) * from + weight * to.
void zep_omc_int_interpol_mult_UM(uint32_t channels, const UpmixMatrix& from, const UpmixMatrix& to,
                                  const tqs_cplx* const* in, tqs_cplx* out, float weight);

}  // namespace omc
