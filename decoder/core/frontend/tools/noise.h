// The noise behind dither and spectral extension, and the seeds of its generators.
#pragma once

#include <cstdint>
#include <span>

#include "decoder/core/frame/aux_data.h"
#include "decoder/core/frontend/records/frame_state.h"

namespace omc {

inline constexpr uint32_t kNoiseMultiplier = 47989;

// sqrt(3) / 2 in Q15.
inline constexpr int kHalfRootThree = 28378;

// Uniform over the Q15 range.
inline int next_noise(uint16_t& state)
{
    state = static_cast<uint16_t>(kNoiseMultiplier * state + 3);
    return static_cast<int16_t>(state);
}

// Triangular, with the Q15 peak `scale`.
inline int16_t next_dither(uint16_t& state, int scale)
{
    const int first = next_noise(state);
    const int second = next_noise(state);
    return static_cast<int16_t>(((first + second) >> 1) * scale >> 15);
}

// Gives every full-bandwidth channel of every block its generators, and seeds them.
void init_noise_generators(PerBlock<fed_blk>& blocks, fed_frmstate& state);

// Reseeds the generators from the 16 bits before the auxiliary data, so that all decoders of a
// stream make the same noise wherever they joined it.
void zep_omc_int_sync_noise(std::span<const uint16_t> frame, const axdd_state& aux,
                            fed_frmstate& state);

}  // namespace omc
