#include "decoder/core/frontend/tools/drc.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "common/const_math.h"
#include "common/q31.h"

namespace omc {
namespace {

constexpr int kReferenceDialnorm = 31;
constexpr int kDecibelsPerOctave = 6;

// The reserved code 0 counts as the reference level.
constexpr int decibels_above_reference(int dialnorm)
{
    return dialnorm == 0 ? 0 : kReferenceDialnorm - dialnorm;
}

// The gain that brings dialogue to the reference level, by dialnorm.
constexpr auto zep_omc_int_dialexp = zep::ct::table<int, 32>(
    [](int dialnorm) { return -(decibels_above_reference(dialnorm) / kDecibelsPerOctave); });
constexpr auto zep_omc_int_dialmant = zep::ct::table<float, 32>([](int dialnorm) {
    const double rest = decibels_above_reference(dialnorm) % kDecibelsPerOctave;
    return zep::ct::exp2(-rest / kDecibelsPerOctave);
});

// Levels are log2 of a gain, over 16, so that the range words are levels in Q16.
constexpr float kLevelPerWordStep = 0x1p-16f;
constexpr float kElevenDecibels = 7509 * kLevelPerWordStep;

// percent / 100, in steps of 2^-14.
float scale_factor(int percent)
{
    const auto half_q15 = static_cast<int16_t>((int64_t{percent} * 41943 + 128) >> 8);
    return half_q15 * 0x1p-14f;
}

float range_level(bool must_attenuate, const DrcControls& controls, const ProgramWords& program,
                  const DrcWord& word)
{
    if (controls.is_off || controls.mode > kDrcLastMode) return 0;
    const float dynrng = word.dynrng * kLevelPerWordStep;
    const float attenuation = must_attenuate ? kElevenDecibels : 0;
    if (controls.mode >= kDrcHeavy) {
        if (!program.compre) return dynrng - attenuation;
        return (program.compr != 0 ? program.compr * kLevelPerWordStep : dynrng) + kElevenDecibels;
    }
    const bool is_boost = word.dynrng > 0;
    const float scaled =
        dynrng * scale_factor(is_boost ? controls.boost_scale : controls.cut_scale);
    if (controls.mode == kDrcLine) return must_attenuate && !is_boost ? dynrng : scaled;
    return scaled - attenuation;
}

// The whole octaves go to the exponent, and the rest linearly into the mantissa, as in A/52 7.7.1.
void set_gain_from_level(float level, DrcWord& word)
{
    const int32_t q31 = zep::to_q31(level);
    word.gain_exponent = (q31 >> 27) + 1;
    word.gain_mantissa = 0.5f + static_cast<float>(q31 >> 7 & 0xFFFFF) * 0x1p-21f;
}

// Raises a mantissa below one half.
void normalise_gain(DrcWord& word)
{
    constexpr int kBiasedExponentOfHalf = 126;
    constexpr int kMaxShift = 60;
    const auto biased = static_cast<int>(std::bit_cast<uint32_t>(word.gain_mantissa) >> 23 & 0xFF);
    const int shift = std::clamp(kBiasedExponentOfHalf - biased, 0, kMaxShift);
    word.gain_mantissa *= static_cast<float>(uint64_t{1} << shift);
    word.gain_exponent -= shift;
}

}  // namespace

void zep_omc_int_drcd_setup(bool must_attenuate, const DrcControls& controls,
                            const ProgramWords& program, DrcWord& word)
{
    set_gain_from_level(range_level(must_attenuate, controls, program, word), word);
    if (controls.mode != kDrcCustomUnnormalised) {
        word.gain_exponent += zep_omc_int_dialexp[program.dialnorm];
        word.gain_mantissa *= zep_omc_int_dialmant[program.dialnorm];
    }
    word.gain_mantissa *= scale_factor(controls.output_scale);
    normalise_gain(word);
}

void zep_omc_int_drcd_applygainrng(const DrcWord& word, int& gainrng)
{
    constexpr int kMaxGainRange = 3;
    const int octaves_used = word.gain_exponent - (word.gain_mantissa == 0.5f ? 1 : 0);
    gainrng = std::clamp(gainrng - octaves_used, 0, kMaxGainRange);
}

}  // namespace omc
