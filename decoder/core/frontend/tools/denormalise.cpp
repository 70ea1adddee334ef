#include "decoder/core/frontend/tools/denormalise.h"

#include <algorithm>
#include <bit>

#include "decoder/core/frontend/tools/drc.h"
#include "dsp/simd.h"

namespace omc {
namespace {

constexpr int kMaxShiftDown = 31;
// Far beyond the point where every mantissa clips, and well within the range of a float.
constexpr int kMaxShiftUp = 64;

// Built as the exponent field of a float, so that the loop below vectorises.
float shift_down_factor(int shift)
{
    constexpr int kBias = 127;
    return std::bit_cast<float>((kBias - std::clamp(shift, -kMaxShiftUp, kMaxShiftDown)) << 23);
}

void denormalise(BinRange bins, const int16_t* __restrict exponents,
                 const float* __restrict mantissas, float gain_mantissa, int gain_exponent,
                 float* __restrict coefficients)
{
    for (int bin = bins.start; bin < bins.end; ++bin) {
        const float factor = shift_down_factor(exponents[bin] - gain_exponent);
        coefficients[bin] = simd::clamp(gain_mantissa * mantissas[bin] * factor, -1.0f, 1.0f);
    }
    std::fill(coefficients + bins.end, coefficients + kBlockBins, 0.0f);
}

}  // namespace

void zep_omc_int_exmd_denorm(BinRange bins, const int16_t* exponents, const float* mantissas,
                             ChannelGain& gain, float* coefficients)
{
    const DrcWord& drc = *gain.drc;
    zep_omc_int_drcd_applygainrng(drc, gain.gainrng);
    denormalise(bins, exponents, mantissas, drc.gain_mantissa, drc.gain_exponent, coefficients);
}

void zep_omc_int_exmd_denorm_no_applygain(BinRange bins, const int16_t* exponents,
                                          const float* mantissas, float* coefficients)
{
    denormalise(bins, exponents, mantissas, 1.0f, 0, coefficients);
}

}  // namespace omc
