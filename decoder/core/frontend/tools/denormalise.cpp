#include "decoder/core/frontend/tools/denormalise.h"

#include <algorithm>
#include <array>
#include <bit>

#include "decoder/core/frontend/tools/drc.h"
#include "dsp/clip.h"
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
    // Two passes, so that the clip of the second is one minimum and one maximum per vector.
    alignas(32) std::array<float, kBlockBins> factors;
    for (int bin = bins.start; bin < bins.end; ++bin) {
        factors[bin] = shift_down_factor(exponents[bin] - gain_exponent);
    }
    simd::for_each(std::max(bins.end - bins.start, 0), [&]<class V>(V, size_t i) {
        const size_t bin = bins.start + i;
        const V scaled =
            gain_mantissa * simd::load<V>(mantissas + bin) * simd::load<V>(&factors[bin]);
        simd::store(coefficients + bin, tqs::clip_to_full_scale(scaled));
    });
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
