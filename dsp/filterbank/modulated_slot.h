// One slot of one channel of the modulated filterbank, for users that keep the histories
// themselves.
#pragma once

#include <cstddef>
#include <cstdint>

#include "zepdec/dsp/fft.h"
#include "zepdec/dsp/modulated_filterbank.h"

namespace tqs {

inline constexpr size_t kMfbSegments = 10;
// A channel's history, in either direction, is this many times `bands` floats; zeros are silence.
inline constexpr size_t kMfbHistorySlots = kMfbSegments - 1;

struct MfbSetup {
    const float* prototype;
    const float* twiddles;
    const tqs_fft_pair* pair;  // forward, of length `bands`; may be null
    tqs_cplx* work;            // 2 * bands values
    uint32_t bands;
};

enum class MfbAnalysis { plain, legacy };

enum class MfbSynthesis { legacy, legacy_extra_latency, symmetric, even_0, even_1, even_2, even_3 };

// The analysis history is a ring. Its position starts at 0, is shared by all channels and moves on
// after each slot.
uint32_t mfb_next_position(uint32_t position);

void mfb_analyse_slot(const MfbSetup& setup, MfbAnalysis variant, float* history, uint32_t position,
                      tqs_cplx* out, const float* in);

void mfb_synthesise_slot(const MfbSetup& setup, MfbSynthesis variant, float* history, float* out,
                         const tqs_cplx* in);

}  // namespace tqs
