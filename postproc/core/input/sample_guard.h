// Keeps what is no audio out of the chain. Nearly every stage smooths band energies over seconds,
// so one value that is no number, or so large that its energy overflows, would stay in them for
// good. PCM and QMF input both pass here as they enter the band domain; the filterbank before it
// holds its samples for a few slots only.
#pragma once

#include "dsp/cplx.h"
#include "dsp/primitives/elementwise.h"
#include "dsp/simd.h"
#include "zepdec/dsp/types.h"

namespace nuv {

// 42 dB above the 0.25 that a full-scale square wave reaches as it enters; no audio comes near.
inline constexpr float kLoudestBandValue = 0x1p5f;

// Anything else is damage, and becomes silence: a burst at the limit would stay in the leveler's
// memory for seconds. Audio passes untouched.
template <class V>
ZEP_INLINE V as_audio(V value)
{
    return simd::abs(value) <= kLoudestBandValue ? value : V{};  // false for NaN
}

// out = in * gain, kept to audio, in one pass.
inline void scale_to_audio(tqs_cplx* out, const tqs_cplx* in, float gain, size_t count)
{
    tqs::map(
        tqs::floats(out), 2 * count, [gain](auto x) { return as_audio(x * gain); },
        tqs::floats(in));
}

}  // namespace nuv
