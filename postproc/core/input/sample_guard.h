// Keeps what is no audio out of the chain. Nearly every stage smooths band energies over seconds,
// so one value that is no number, or so large that its energy overflows, would stay in them for
// good. PCM and QMF input both pass here as they enter the band domain; the filterbank before it
// holds its samples for a few slots only.
#pragma once

#include <cmath>
#include <span>

#include "zepdec/dsp/types.h"

namespace nuv {

// 42 dB above the 0.25 that a full-scale square wave reaches as it enters; no audio comes near.
inline constexpr float kLoudestBandValue = 0x1p5f;

// Anything else is damage, and becomes silence: a burst at the limit would stay in the leveler's
// memory for seconds. Audio passes untouched.
inline float as_audio(float value)
{
    return std::fabs(value) <= kLoudestBandValue ? value : 0.0f;  // false for NaN
}

inline void keep_audio(std::span<tqs_cplx> bands)
{
    for (tqs_cplx& value : bands) value = {as_audio(value.re), as_audio(value.im)};
}

}  // namespace nuv
